// The floating stick, the text field, the off-screen indicator and the rectangle triggers.
#include "ui_fixture.h"

#include "engine/ui/floating_joystick.h"
#include "engine/ui/input_field.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/rect_trigger.h"

using namespace uitest;

namespace {
using WidgetsTest = UITest;

struct Stick {
  FloatingJoystick* stick;
  RectTransform* background;
  RectTransform* handle;
};

Stick MakeStick(RectTransform* root) {
  // The area stretches over the whole canvas, so a press anywhere can start the stick unless
  // something above takes it.
  RectTransform* area = UITest::Node("Joystick", root, {0, 0}, {}, {0, 0}, {1, 1});
  // The image is there to receive presses; its clear colour keeps it out of sight.
  area->gameObject()->AddComponent<Image>()->color = Color::clear();
  auto* stick = area->gameObject()->AddComponent<FloatingJoystick>();
  // Anchored at the area's bottom-left corner. Its width of 200 sets the stick's radius of 100
  // canvas units.
  RectTransform* bg = UITest::Node("Background", area, {200, 200}, {}, {0, 0}, {0, 0});
  // Neither the background nor the handle takes hits, so presses reach the area that carries the
  // stick.
  bg->gameObject()->AddComponent<Image>()->raycastTarget = false;
  RectTransform* handle = UITest::Node("Handle", bg, {80, 80});
  handle->gameObject()->AddComponent<Image>()->raycastTarget = false;
  stick->background = bg;
  stick->handle = handle;
  return {stick, bg, handle};
}
}  // namespace

TEST_F(WidgetsTest, StickAppearsWhereTheFingerLandsAndGivesClampedAxes) {
  Stick s = MakeStick(root);
  // The first frame hides the background, which was created active.
  Frame();
  EXPECT_FALSE(s.background->gameObject()->activeSelf());
  InputFeed::PointerDown(0, {300, 500});
  Frame();
  EXPECT_TRUE(s.background->gameObject()->activeSelf());
  EXPECT_TRUE(Near({s.background->position().x, s.background->position().y}, {300, 500}));
  // The stick centres itself under the finger, so landing alone gives no direction.
  EXPECT_EQ(s.stick->Direction(), Vector2::zero());

  // Axes are the finger's offset from the landing point (300, 500) divided by the radius. The
  // finger stays down throughout, so offsets do not build up from case to case. For {600, 900} the
  // offset (300, 400) has length 500, which clamps to (0.6, 0.8).
  struct Case { Vector2 finger; Vector2 axes; };
  const Case cases[] = {
      {{350, 500}, {0.5f, 0}},       // half the radius of 100
      {{303, 500}, {0.03f, 0}},      // a tiny move counts: no drag threshold on the stick
      {{300, 425}, {0, -0.75f}},
      {{600, 900}, {0.6f, 0.8f}},    // beyond the radius: clamped to the unit circle
      {{-700, 500}, {-1, 0}},
  };
  for (const Case& c : cases) {
    InputFeed::PointerMove(0, c.finger);
    Frame();
    EXPECT_NEAR(s.stick->Horizontal(), c.axes.x, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(s.stick->Vertical(), c.axes.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_GE(s.stick->Horizontal(), -1.0f);
    // A clamped direction may exceed length 1 by a rounding error.
    EXPECT_LE(s.stick->Direction().magnitude(), 1.0f + 1e-5f);
  }
  // The finger is 1000 pixels to the left, but the handle stops at the radius.
  EXPECT_TRUE(Near(s.handle->anchoredPosition(), {-100, 0}));

  InputFeed::PointerDown(1, {900, 900});  // a second finger does not take the stick
  InputFeed::PointerMove(1, {950, 900});
  Frame();
  EXPECT_NEAR(s.stick->Horizontal(), -1.0f, 1e-4f);

  // Letting go resets the axes, hides the background and puts the handle back in the middle for
  // the next press.
  InputFeed::PointerUp(0, {-700, 500});
  Frame();
  EXPECT_EQ(s.stick->Direction(), Vector2::zero());
  EXPECT_FALSE(s.background->gameObject()->activeSelf());
  EXPECT_TRUE(Near(s.handle->anchoredPosition(), {0, 0}));
}

TEST_F(WidgetsTest, StickRadiusFollowsTheCanvasScaleAndButtonsOverItWin) {
  Screen::SetSize(540, 960);  // canvas scale 0.5: the radius is 50 pixels
  Stick s = MakeStick(root);
  int clicks = 0;
  // Made after the stick under the same parent, so the button lies on top and gets the press where
  // they overlap.
  MakeButton("Boost", root, {200, 200}, {0, 0}, &clicks);
  InputFeed::PointerDown(0, {100, 100});
  // Press and move arrive in the same frame and both count: 25 pixels of a 50-pixel radius is 0.5.
  InputFeed::PointerMove(0, {125, 100});
  Frame();
  EXPECT_NEAR(s.stick->Horizontal(), 0.5f, 1e-4f);
  InputFeed::PointerUp(0, {125, 100});
  // The old finger's release and a complete new press share one frame, so events must be handled
  // in order. The button covers x 220 to 320 on this screen, so the 20-pixel slide stays on it and
  // still clicks.
  InputFeed::PointerDown(0, {270, 480});  // on the button
  InputFeed::PointerMove(0, {290, 480});
  InputFeed::PointerUp(0, {290, 480});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.stick->Direction(), Vector2::zero());
}

TEST_F(WidgetsTest, TextFieldTakesTypingWithinItsLimit) {
  RectTransform* box = Node("Name", root, {400, 80});
  box->gameObject()->AddComponent<Image>();
  auto* field = box->gameObject()->AddComponent<InputField>();
  Text* shown = Node("Text", box, {380, 70})->gameObject()->AddComponent<Text>();
  // The labels lie over the box and must not take the press meant for the field.
  shown->raycastTarget = false;
  Text* hint = Node("Placeholder", box, {380, 70})->gameObject()->AddComponent<Text>();
  hint->raycastTarget = false;
  field->textComponent = shown;
  field->placeholder = hint;
  // The limit counts UTF-16 units, not bytes or visible characters.
  field->characterLimit = 7;
  std::vector<std::string> changed, ended;
  field->onValueChanged.AddListener([&](std::string v) { changed.push_back(v); });
  field->onEndEdit.AddListener([&](std::string v) { ended.push_back(v); });
  Frame();
  EXPECT_TRUE(hint->enabled());

  InputFeed::TextInput("ignored");  // not focused yet
  Frame();
  EXPECT_EQ(field->text(), "");
  Tap({540, 960});
  EXPECT_TRUE(field->isFocused());
  InputFeed::TextInput("Bob");
  Frame();
  EXPECT_EQ(field->text(), "Bob");
  // The change event fires once per character, even when the text arrives in one piece.
  EXPECT_EQ(changed, (std::vector<std::string>{"B", "Bo", "Bob"}));
  EXPECT_EQ(shown->text, "Bob");
  EXPECT_FALSE(hint->enabled());
  InputFeed::KeyDown(KeyCode::Backspace);  // pressed before the text that follows: erases "b"
  InputFeed::KeyUp(KeyCode::Backspace);
  InputFeed::TextInput("\xC3\xA9t\xF0\x9F\x98\x80xyz");  // é counts one, the emoji two
  Frame();
  // After the backspace "Bo" holds 2 units; é makes 3, t 4, the emoji 6 and x 7. Characters past
  // the limit are dropped, and those before it are kept.
  EXPECT_EQ(field->text(), "Bo\xC3\xA9t\xF0\x9F\x98\x80x");  // 7 units: y and z do not fit
  EXPECT_EQ(Utf16Length(field->text()), 7u);
  InputFeed::KeyDown(KeyCode::Home);
  Frame();
  // Delete removes the character after the caret, so the caret stays at 0. This also frees one
  // unit, which lets the next "b" fit.
  InputFeed::KeyDown(KeyCode::Delete);
  Frame();
  EXPECT_EQ(field->text(), "o\xC3\xA9t\xF0\x9F\x98\x80x");
  EXPECT_EQ(field->caretPosition(), 0);
  InputFeed::TextInput("b");  // typed at the caret
  Frame();
  EXPECT_EQ(field->text(), "bo\xC3\xA9t\xF0\x9F\x98\x80x");
  EXPECT_EQ(field->caretPosition(), 1);
  // Return ends the edit and reports the final text once.
  InputFeed::KeyDown(KeyCode::Return);
  Frame();
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], field->text());
}

TEST_F(WidgetsTest, TextFieldEndsOnEscapeOrAPressElsewhereAndNeedsInteractable) {
  RectTransform* box = Node("Name", root, {400, 80});
  box->gameObject()->AddComponent<Image>();
  // No text or placeholder component is attached: the field keeps its value without them.
  auto* field = box->gameObject()->AddComponent<InputField>();
  field->SetText("Ana");
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string v) { ended.push_back(v); });
  Tap({540, 960});
  // The result "Anastasia" shows that focusing puts the caret after the existing text.
  InputFeed::TextInput("stasia");
  Frame();
  EXPECT_EQ(field->text(), "Anastasia");
  InputFeed::KeyDown(KeyCode::Escape);
  Frame();
  EXPECT_EQ(field->text(), "Ana");  // Escape restores the text it had when focused
  // Cancelling still raises the end event, with the restored text.
  EXPECT_EQ(ended, (std::vector<std::string>{"Ana"}));

  Tap({540, 960});
  InputFeed::TextInput("!");
  Frame();
  // The box covers x 340 to 740 and y 920 to 1000, so this press misses it. Unlike Escape, leaving
  // this way keeps what was typed.
  Tap({100, 100});  // nothing there: the field loses focus
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "Ana!");
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);

  field->interactable = false;
  Tap({540, 960});
  EXPECT_FALSE(field->isFocused());
  // UIClick reports in its returned text why the click was refused.
  EXPECT_NE(UIClick("Canvas/Name").find("not interactable"), std::string::npos);
}

TEST(Indicator, EdgePositionPointsAtTheTarget) {
  // Margin 60 on a 1080x1920 screen leaves edges at x 60 and 1020, y 60 and 1860. The marker goes
  // where the line from the centre (540, 960) to the target meets them. For "below right" the
  // offset (1000, -1000) shrinks by 0.48 to (480, -480), giving (1020, 480) at -45 degrees. Behind
  // the camera the offset is negated, so 160 right becomes left; with no offset at all the marker
  // points down.
  struct Case { const char* name; Vector3 screen; bool off; Vector2 pos; float angle; };
  const Case cases[] = {
      {"on screen", {500, 500, 5}, false, {}, 0},
      {"right", {2000, 960, 5}, true, {1020, 960}, 0},
      {"left", {-500, 960, 5}, true, {60, 960}, 180},
      {"above", {540, 3000, 5}, true, {540, 1860}, 90},
      {"below right", {1540, -40, 5}, true, {1020, 480}, -45},
      {"behind, mirrored", {700, 960, -1}, true, {60, 960}, 180},
      {"straight behind", {540, 960, -1}, true, {540, 60}, -90},
  };
  for (const Case& c : cases) {
    Vector2 pos;
    float angle = 0;
    bool off = OffScreenIndicator::EdgePosition(c.screen, 1080, 1920, 60, pos, angle);
    EXPECT_EQ(off, c.off) << c.name;
    // For a target on screen, position and angle are not checked.
    if (!off) continue;
    EXPECT_TRUE(Near(pos, c.pos, 0.01f)) << c.name << ": " << pos.x << "," << pos.y;
    EXPECT_NEAR(angle, c.angle, 0.01f) << c.name;
  }
}

TEST_F(WidgetsTest, IndicatorMarkerShowsWhileEnabledAndOffScreen) {
  GameObject* prop = GameObject::Create("Prop");
  auto* ind = prop->AddComponent<OffScreenIndicator>();
  ind->markerSprite = "arrow";
  // Default mapping: top-down, 80 px per unit on a 1920 px screen; x = 10 is 800 px right.
  prop->transform()->SetPosition({10, 0, 0});
  Frame();
  // No marker was assigned, so the indicator has made its own by now.
  ASSERT_NE(ind->marker.get(), nullptr);
  EXPECT_TRUE(ind->markerShown());
  EXPECT_TRUE(Near({ind->marker->position().x, ind->marker->position().y}, {1020, 960}, 0.01f));
  // This maps to (620, 1120), inside the screen, so the marker is hidden again.
  prop->transform()->SetPosition({1, 0, 2});
  Frame();
  EXPECT_FALSE(ind->markerShown());
  // World z maps to screen y: 20 units is 1600 pixels up, beyond the top edge, so the marker
  // points up at 90 degrees.
  prop->transform()->SetPosition({0, 0, 20});
  Frame();
  EXPECT_TRUE(ind->markerShown());
  EXPECT_NEAR(ind->marker->eulerAngles().z, 90, 0.01f);
  ind->SetEnabled(false);
  Frame();
  EXPECT_FALSE(ind->markerShown());

  // The camera's own mapping, once set, is used instead: a point behind it mirrors.
  engine.Service<UISystem>().worldToScreen = [](Vector3 w) { return Vector3(540 + w.x, 960, w.z); };
  ind->SetEnabled(true);
  // Maps to x 640 with negative depth. The 100 pixels to the right are mirrored, so the marker
  // sits on the left edge.
  prop->transform()->SetPosition({100, 0, -5});
  Frame();
  EXPECT_TRUE(Near({ind->marker->position().x, ind->marker->position().y}, {60, 960}, 0.01f));
  // Held apart from the indicator, which is destroyed with its object. The reference does not keep
  // the marker alive: it reads null once the marker is gone.
  Ref<RectTransform> marker = ind->marker;
  Object::Destroy(prop);  // a marker made by the indicator goes with it
  Frame();
  EXPECT_EQ(marker.get(), nullptr);
  // One still showing when the engine shuts down tears down cleanly.
  auto* boss = GameObject::Create("Boss")->AddComponent<OffScreenIndicator>();
  // The replaced mapping still applies: x becomes -460 in front of the camera, which is off to the
  // left.
  boss->transform()->SetPosition({-1000, 0, 1});
  Frame();
  EXPECT_TRUE(boss->markerShown());
}

namespace {
// Logs enters and exits in the order they come. The reward is that of the zone entered last, and
// leaving a zone does not reset it.
class Arrow : public Behaviour, public IRectTriggerHandler {
  HS_COMPONENT(Arrow, Behaviour)
 public:
  int reward = 0;
  std::vector<std::string> log;
  void OnRectTriggerEnter(UIRectTrigger* other) override {
    log.push_back("enter " + other->gameObject()->tag);
    if (other->CompareTag("x2")) reward = 2;
    if (other->CompareTag("x4")) reward = 4;
    if (other->CompareTag("x6")) reward = 6;
  }
  void OnRectTriggerExit(UIRectTrigger* other) override { log.push_back("exit " + other->gameObject()->tag); }
};
}  // namespace

TEST_F(WidgetsTest, ArrowOverMultiplierZonesEntersAndExitsByTag) {
  RectTransform* bar = Node("Bar", root, {600, 100});
  const char* tags[] = {"x2", "x4", "x6"};
  for (int i = 0; i < 3; ++i) {
    // The zones meet edge to edge: -300 to -100, -100 to 100 and 100 to 300 along the bar.
    RectTransform* z = Node(tags[i], bar, {200, 100}, {-200.0f + 200.0f * static_cast<float>(i), 0});
    z->gameObject()->tag = tags[i];
    z->gameObject()->AddComponent<UIRectTrigger>();
  }
  RectTransform* arrowRt = Node("Arrow", bar, {20, 140}, {-250, 0});
  arrowRt->gameObject()->AddComponent<UIRectTrigger>();
  auto* arrow = arrowRt->gameObject()->AddComponent<Arrow>();
  int zoneHeard = 0;
  // Child 1 is the x4 zone, since the zones were added before the arrow. Its final count of 1 also
  // shows that neighbouring zones sharing an edge do not enter each other.
  bar->GetChild(1)->gameObject()->GetComponent<UIRectTrigger>()->onEnter.Add([&](UIRectTrigger*) { ++zoneHeard; });

  engine.Run(2, 0.02f);
  EXPECT_EQ(arrow->reward, 2);
  // The arrow reaches 10 to either side of its centre, so it now covers -120 to -100.
  arrowRt->SetAnchoredPosition({-110, 0});  // the edges touch zone x4 at -100: not yet inside
  engine.Run(1, 0.02f);
  EXPECT_EQ(arrow->reward, 2);
  // Covering -105 to -85, the arrow enters x4 while still in x2, so no exit is logged yet.
  arrowRt->SetAnchoredPosition({-95, 0});  // straddles x2 and x4
  engine.Run(1, 0.02f);
  EXPECT_EQ(arrow->reward, 4);
  EXPECT_EQ(zoneHeard, 1);
  // The jump leaves both old zones and enters x6 in one step; the log below expects the exits
  // before the enter.
  arrowRt->SetAnchoredPosition({150, 0});
  engine.Run(1, 0.02f);
  EXPECT_EQ(arrow->reward, 6);
  EXPECT_EQ(arrow->log,
            (std::vector<std::string>{"enter x2", "enter x4", "exit x2", "exit x4", "enter x6"}));
  arrowRt->gameObject()->SetActive(false);  // leaves no exit, as physics triggers
  engine.Run(1, 0.02f);
  EXPECT_EQ(arrow->log.size(), 5u);
  arrowRt->gameObject()->SetActive(true);  // an overlap that exists on appearing enters again
  engine.Run(1, 0.02f);
  EXPECT_EQ(arrow->log.back(), "enter x6");
  // The arrow and x6 count as one contact, not one for each side.
  EXPECT_EQ(engine.Service<UIRectTriggerSystem>().contactCount(), 1u);
}
