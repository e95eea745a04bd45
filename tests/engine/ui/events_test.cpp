// Pointer events on the UI tree: which object a press hits, clicks, bubbling, drags, the
// pointer-over query, and clicks by path (directly and from the input script).
#include "ui_fixture.h"

#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/ui/event_trigger.h"

using namespace uitest;

namespace {
using EventsTest = UITest;

// Notes the events it receives in order. It handles both press and click, so a test can tell
// whether one, both or neither bubbled up to it.
class Listener : public Behaviour, public IPointerClickHandler, public IPointerDownHandler {
  HS_COMPONENT(Listener, Behaviour)
 public:
  std::vector<std::string> got;
  void OnPointerClick(PointerEventData&) override { got.push_back("click"); }
  void OnPointerDown(PointerEventData&) override { got.push_back("down"); }
};

// Receives calls made by method name. Its count and text are plain members, so Instantiate carries
// their current values into the copy.
class Target : public Behaviour {
  HS_COMPONENT(Target, Behaviour)
 public:
  int pings = 0;
  std::string last;
  void Ping() { ++pings; }
  void Say(const std::string& s) { last = s; }
};
// Bindings look methods up by these strings. A name not added here cannot be called, which the
// NoSuchMethod case below relies on.
HS_METHODS(Target) {
  MethodRegistry::Add("Ping", &Target::Ping);
  MethodRegistry::Add("Say", &Target::Say);
}

// Half of 1080 by 1920, the size the tests use for a panel that covers the whole screen. Panels
// placed without an offset are centred on this point.
const Vector2 kCentre{540, 960};
}  // namespace

TEST_F(EventsTest, LastSiblingOnTopTakesTheHitAndRaycastTargetSwitchesItOff) {
  // Back reaches 200 from the centre and Front 100. Child sits 150 away on both axes and is 50
  // wide, so it spans 125 to 175: inside Back, clear of Front.
  Image* back = Panel("Back", root, {400, 400});
  Image* front = Panel("Front", root, {200, 200});
  Image* child = Panel("Child", back->transform(), {50, 50}, {150, 150});  // outside Front's square
  EXPECT_EQ(HitAt(kCentre), front->gameObject());
  // The first sibling is drawn first and so lies at the bottom, which leaves Back on top at the
  // centre.
  front->transform()->SetAsFirstSibling();
  EXPECT_EQ(HitAt(kCentre), back->gameObject());
  front->transform()->SetAsLastSibling();
  front->raycastTarget = false;
  EXPECT_EQ(HitAt(kCentre), back->gameObject());
  EXPECT_EQ(HitAt(kCentre + Vector2(150, 150)), child->gameObject());  // children over their parent
  // Each way of taking Front out of the hit test is undone before the next is tried, so that the
  // flag, the inactive object and the disabled component are each proved alone.
  front->raycastTarget = true;
  front->gameObject()->SetActive(false);
  EXPECT_EQ(HitAt(kCentre), back->gameObject());
  front->gameObject()->SetActive(true);
  front->SetEnabled(false);
  EXPECT_EQ(HitAt(kCentre), back->gameObject());
  // Back spans 340 to 740 across, so nothing with a graphic lies at this corner; a miss gives
  // null.
  EXPECT_EQ(HitAt({10, 10}), nullptr);
}

TEST_F(EventsTest, CanvasGroupsAndSortingOrderDecideAcrossSubtreesAndCanvases) {
  Image* base = Panel("Base", root, {400, 400});
  RectTransform* popup = Node("Popup", root, {300, 300});
  Image* popupBg = popup->gameObject()->AddComponent<Image>();
  auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(HitAt(kCentre), popupBg->gameObject());
  // With the flag off the popup stays visible but the press falls through to what lies behind it.
  group->blocksRaycasts = false;
  EXPECT_EQ(HitAt(kCentre), base->gameObject());

  // A second canvas of its own, not a child of root. It is created with a RectTransform from the
  // start, and its order against the main canvas is set by sortingOrder.
  auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Overlay");
  auto* over = go->AddComponent<Canvas>();
  over->sortingOrder = -1;
  // Covers the whole screen, so only the canvas order decides whether it takes the hit.
  Image* cover = Panel("Cover", go->transform(), {1080, 1920});
  EXPECT_EQ(HitAt(kCentre), base->gameObject());  // below the main canvas
  over->sortingOrder = 5;
  EXPECT_EQ(HitAt(kCentre), cover->gameObject());
}

TEST_F(EventsTest, ClickBubblesFromALabelToItsButton) {
  int clicks = 0;
  Button* b = MakeButton("Play", root, {300, 120}, {}, &clicks);
  // The label lies over the button and takes the hit, but it has no click handler, so the click
  // climbs to the button above it in the tree.
  Node("Label", b->transform(), {280, 100})->gameObject()->AddComponent<Text>()->text = "PLAY";
  EXPECT_EQ(HitAt(kCentre)->name, "Label");
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  // The finger is already up by now; the query still answers for where it last was.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));  // no such finger
}

TEST_F(EventsTest, ReleaseElsewhereOrDisabledButtonMakesNoClick) {
  int clicks = 0;
  Button* b = MakeButton("Play", root, {300, 120}, {}, &clicks);
  InputFeed::PointerDown(0, kCentre);
  Frame();
  EXPECT_TRUE(b->isPressed());
  // The button ends 150 right of the centre, so 400 is well outside it. Press and release must
  // land on the same handler to make a click.
  InputFeed::PointerMove(0, kCentre + Vector2(400, 0));
  InputFeed::PointerUp(0, kCentre + Vector2(400, 0));
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->isPressed());
  // The query follows the release point, and nothing is drawn there.
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

  // Dragging a little and coming back still clicks: only a drag handler elsewhere steals it.
  InputFeed::PointerDown(0, kCentre);
  // 100 is past the drag threshold, yet no ancestor handles drags, so the press stays with the
  // button. The release at 20 is back inside it. All three events are fed before one Frame and
  // handled in order.
  InputFeed::PointerMove(0, kCentre + Vector2(100, 0));
  InputFeed::PointerUp(0, kCentre + Vector2(20, 0));
  Frame();
  EXPECT_EQ(clicks, 1);

  b->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->CurrentTint(), b->disabledColor);
  b->interactable = true;
  auto* g = root->gameObject()->AddComponent<CanvasGroup>();
  g->interactable = false;
  // The button's own flag is on again, so the refusal can come only from the group on its
  // ancestor.
  EXPECT_FALSE(b->IsInteractable());
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, FirstHandlerUpTheTreeTakesEachEvent) {
  Image* panel = Panel("Panel", root, {600, 600});
  auto* outer = panel->gameObject()->AddComponent<Listener>();
  Image* inner = Panel("Inner", panel->transform(), {100, 100});
  auto* trigger = inner->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> got;
  trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { got.push_back("click"); });
  Tap(kCentre);
  EXPECT_EQ(got, (std::vector<std::string>{"click"}));
  EXPECT_TRUE(outer->got.empty());  // the trigger takes every pointer event that reaches it
  // A disabled trigger is passed over in the climb, so the outer listener now gets both events,
  // press before click.
  trigger->SetEnabled(false);
  Tap(kCentre);
  EXPECT_EQ(outer->got, (std::vector<std::string>{"down", "click"}));
}

TEST_F(EventsTest, DragGoesToTheDragHandlerAndTakesThePressAway) {
  int clicks = 0;
  Button* b = MakeButton("Item", root, {300, 300}, {}, &clicks);
  auto* trigger = root->gameObject()->AddComponent<EventTrigger>();  // e.g. a scroll area behind it
  std::vector<std::string> got;
  Vector2 lastDelta;
  trigger->AddListener(EventTriggerType::BeginDrag, [&](PointerEventData&) { got.push_back("begin"); });
  trigger->AddListener(EventTriggerType::Drag, [&](PointerEventData& e) { got.push_back("drag"); lastDelta = e.delta; });
  trigger->AddListener(EventTriggerType::EndDrag, [&](PointerEventData&) { got.push_back("end"); });
  root->gameObject()->AddComponent<Image>()->color = Color::clear();
  InputFeed::PointerDown(0, kCentre);
  // A move this short starts no drag, and the button stays pressed.
  InputFeed::PointerMove(0, kCentre + Vector2(5, 0));  // under the threshold
  Frame();
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(b->isPressed());
  InputFeed::PointerMove(0, kCentre + Vector2(30, 0));
  Frame();
  // The frame that crosses the threshold sends both the start and the first drag, and the button
  // loses its press at that moment.
  EXPECT_EQ(got, (std::vector<std::string>{"begin", "drag"}));
  EXPECT_FALSE(b->isPressed());
  // The delta counts from the previous position, not from the press: 30 - 5 = 25.
  EXPECT_TRUE(Near(lastDelta, {25, 0}));
  InputFeed::PointerUp(0, kCentre + Vector2(30, 0));
  Frame();
  EXPECT_EQ(got, (std::vector<std::string>{"begin", "drag", "end"}));
  // The release at 30 is still over the button, whose half width is 150, so only the drag can have
  // prevented the click.
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventsTest, BindingsByMethodNameSurviveACopyListenersDoNot) {
  auto* target = root->gameObject()->AddComponent<Target>();
  int listened = 0;
  Button* b = MakeButton("Btn", root, {100, 100}, {}, &listened);
  b->onClick.AddBinding(target, "Ping");
  // Bound to the game object rather than to a component: the method is found on the Target it
  // carries. The argument is stored with the binding.
  b->onClick.AddBinding(root->gameObject(), "Say", std::string("hello"));
  b->Press();
  EXPECT_EQ(target->pings, 1);
  EXPECT_EQ(target->last, "hello");
  EXPECT_EQ(listened, 1);

  GameObject* copy = Instantiate(root->gameObject());
  auto* copyTarget = copy->GetComponent<Target>();
  // Looked up from the copy's own transform, so this is the copied button and not the original.
  auto* copyButton = copy->transform()->Find("Btn")->gameObject()->GetComponent<Button>();
  copyButton->Press();
  // The copy started with the one ping already counted, so its own press makes two, while the
  // original stays at one.
  EXPECT_EQ(copyTarget->pings, 2);  // the binding points into the copy (whose count was copied)
  EXPECT_EQ(target->pings, 1);
  EXPECT_EQ(listened, 1);           // code listeners stay with the original

  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // A binding that cannot be resolved logs an error and is skipped; it must not stop the ones
  // before or after it.
  b->onClick.AddBinding(target, "NoSuchMethod");
  b->Press();
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(target->pings, 2);  // the other bindings still ran
}

TEST_F(EventsTest, ClickByPathReportsMissingInactiveAndNotInteractable) {
  int clicks = 0;
  RectTransform* menu = Node("MainMenu", root, {1080, 1920});
  Button* play = MakeButton("Play", menu, {300, 100}, {}, &clicks);
  // Placed 200 below Play; both are 100 high, so neither covers the other and each case tests its
  // own reason for refusal.
  Button* shop = MakeButton("Shop", menu, {300, 100}, {0, -200}, nullptr);
  shop->interactable = false;
  RectTransform* hidden = Node("Hidden", root, {10, 10});
  hidden->gameObject()->SetActive(false);

  struct Case { const char* path; const char* fragment; };
  const Case cases[] = {{"Canvas/MainMenu/Play", ""},
                        {"Canvas/MainMenu/Nope", "no object"},
                        {"Nope/MainMenu/Play", "no object"},
                        {"", "no object"},
                        {"Canvas/Hidden", "inactive"},
                        {"Canvas/MainMenu/Shop", "not interactable"}};
  for (const Case& c : cases) {
    // The reason comes back as text, and an empty one means that the click went through.
    std::string why = UIClick(c.path);
    if (*c.fragment == '\0') EXPECT_EQ(why, "") << c.path;
    else EXPECT_NE(why.find(c.fragment), std::string::npos) << c.path << " -> " << why;
  }
  // Play is the only path that works, so the refused ones must have pressed nothing.
  EXPECT_EQ(clicks, 1);
  (void)play;
}

TEST_F(EventsTest, ScriptClickPressesTheTargetsCentre) {
  int clicks = 0;
  RectTransform* menu = Node("MainMenu", root, {1080, 1920});
  // An offset of (200, 300) from the centre (540, 960) puts the middle of this button at (740,
  // 1260), the raw coordinates of the script's second event.
  MakeButton("Play", menu, {300, 100}, {200, 300}, &clicks);
  std::vector<nlohmann::json> lines;
  // The listener is a plain function with a user pointer, so the vector travels as void*. It is a
  // local, so the listener must be removed before the test returns.
  Trace::SetListener([](const nlohmann::json& l, void* u) { static_cast<std::vector<nlohmann::json>*>(u)->push_back(l); },
                     &lines);
  std::string error;
  auto* script = InputScript::Install(InputScript::Parse(
      R"({"events":[{"frame":1,"do":"click","target":"Canvas/MainMenu/Play"},
                    {"frame":2,"do":"click","x":740,"y":1260},
                    {"frame":3,"do":"click","target":"Canvas/MainMenu/Gone"}]})",
      "t.json", &error));
  ASSERT_NE(script, nullptr) << error;
  // Each Frame plays the events of one script frame: first the click by path, then the one by
  // coordinates, then the one whose target does not exist.
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));  // the game sees the tap too
  Frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(script->failed());
  Frame();
  Trace::SetListener(nullptr, nullptr);
  EXPECT_TRUE(script->failed());
  // The two clicks that worked add no line here; only the missing target is reported.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["type"], "input");
  EXPECT_EQ(lines[0]["target"], "Canvas/MainMenu/Gone");
}

TEST_F(EventsTest, ScriptClickOnACoveredTargetPressesNothing) {
  int clicks = 0, coverClicks = 0;
  MakeButton("Play", root, {300, 100}, {}, &clicks);
  // A later sibling that fills the screen, so it would take any press aimed at the middle of Play.
  MakeButton("Blocker", root, {1080, 1920}, {}, &coverClicks);
  std::vector<nlohmann::json> lines;
  Trace::SetListener([](const nlohmann::json& l, void* u) { static_cast<std::vector<nlohmann::json>*>(u)->push_back(l); },
                     &lines);
  std::string error;
  auto* script = InputScript::Install(
      InputScript::Parse(R"({"events":[{"frame":1,"do":"click","target":"Canvas/Play"}]})", "t.json", &error));
  Debug::SetConsoleEnabled(false);
  Frame();
  Debug::SetConsoleEnabled(true);
  Trace::SetListener(nullptr, nullptr);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(coverClicks, 0);  // what covers the target is not pressed either
  // The click is dropped before it becomes pointer input, so the game sees no tap either.
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // Unlike a missing target, a covered one does not fail the script; it only leaves a trace line
  // naming what is in the way.
  EXPECT_FALSE(script->failed());
  ASSERT_EQ(lines.size(), 1u);
  // Searches the whole line as text, so it does not matter which field holds the path.
  EXPECT_NE(lines[0].dump().find("Canvas/Blocker"), std::string::npos) << lines[0].dump();
}

TEST_F(EventsTest, ScriptClickByBareNameNeedsExactlyOneActiveObject) {
  int clicks = 0;
  RectTransform* menu = Node("MainMenu", root, {1080, 1920});
  MakeButton("Play", menu, {300, 100}, {0, 300}, &clicks);
  MakeButton("Back", menu, {300, 100}, {0, 0}, nullptr);
  // The same name under another parent makes the bare name ambiguous, though the full paths still
  // differ.
  MakeButton("Back", root, {300, 100}, {0, -300}, nullptr);
  MakeButton("Shop", menu, {300, 100}, {0, -600}, nullptr)->gameObject()->SetActive(false);
  struct Case { const char* target; bool ok; std::vector<const char*> fragments; };
  const Case cases[] = {{"Play", true, {}},
                        {"Back", false, {"2 active objects", "Canvas/MainMenu/Back", "Canvas/Back"}},
                        {"Shop", false, {"no active object named \"Shop\"", "Canvas/MainMenu/Shop"}},
                        {"Nowhere", false, {"no active object named \"Nowhere\""}}};
  for (const Case& c : cases) {
    // The probe only resolves the target and says whether a click would work. It presses nothing:
    // the count is still zero when the script below makes its first click.
    ClickProbe probe = ProbeUIClick(c.target);
    EXPECT_EQ(probe.status == ClickProbe::Status::Ok, c.ok) << c.target << " -> " << probe.why;
    for (const char* f : c.fragments) EXPECT_NE(probe.why.find(f), std::string::npos) << c.target << " -> " << probe.why;
  }
  std::string error;
  auto* script = InputScript::Install(InputScript::Parse(
      R"({"events":[{"frame":1,"do":"click","target":"Play"},{"frame":2,"do":"click","target":"Back"}]})", "t.json",
      &error));
  ASSERT_NE(script, nullptr) << error;
  Debug::SetConsoleEnabled(false);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(script->failed());
  Frame();
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(script->failed());  // an ambiguous name is a fault of the script
  EXPECT_NE(script->failReason().find("Canvas/Back"), std::string::npos) << script->failReason();
}
