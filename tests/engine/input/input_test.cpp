// Input as the game reads it: touch phases, the primary pointer as mouse button 0, keys per frame.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

using namespace engine;

namespace {
// Raw events go in through InputFeed, a frame is run, and the result is read from Input the way
// game code would. Fed events wait until the next frame starts, so a test has to call Frame
// between feeding and checking. Phases and down or up flags describe a single frame, while held
// state lasts until a release. The last two tests need no engine: one reads Input without it, the
// other checks the key name table.
struct InputTest : ::testing::Test {
  Engine engine;
  void Frame() { engine.Frame(1.0f / 60.0f); }
};
}  // namespace

TEST_F(InputTest, FedEventsApplyAtTheNextFrameStart) {
  InputFeed::PointerDown(0, {10, 20});
  InputFeed::KeyDown(KeyCode::Space);
  // Still the old state: both events are queued until Frame.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEndedThenLeaves) {
  InputFeed::PointerDown(0, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  InputFeed::PointerMove(0, {110, 190});
  InputFeed::PointerMove(0, {130, 180});
  Frame();
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(130, 180));
  // The sum runs from (100,200) to (130,180), hence 30 and -20.
  EXPECT_EQ(t.deltaPosition, Vector2(30, -20));  // both moves of the frame add up
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 180, 0));

  InputFeed::PointerUp(0, {130, 180});
  Frame();
  // An ended touch stays readable for this one frame, so the release can be seen, and is gone on
  // the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PressAndReleaseInOneFrameReadAsBothDownAndUp) {
  InputFeed::PointerDown(0, {5, 5});
  InputFeed::PointerUp(0, {5, 5});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Down and up report what happened during the frame; this one reports the state after it, which
  // is released.
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  // A touch has a single phase, so Began is lost when both happen in one frame. The event list
  // below still holds both steps.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  auto& events = engine.Service<InputSystem>().frameEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Up);
  EXPECT_TRUE(events[0].primary && events[1].primary);
}

TEST_F(InputTest, FirstFingerIsThePrimaryPointerUntilItLifts) {
  // Ids other than 0 show that the primary pointer is chosen by who came first, not by its number.
  InputFeed::PointerDown(3, {10, 10});
  Frame();
  InputFeed::PointerDown(7, {500, 500});
  InputFeed::PointerMove(7, {600, 600});
  Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  // GetTouch takes a position in the list of touches, not a finger id.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 10, 0));  // the second finger does not move the mouse
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  InputFeed::PointerUp(3, {10, 10});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  InputFeed::PointerUp(7, {600, 600});
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));  // the second finger never became the mouse
  // Finger 3 has left the list, so index 0 is now finger 7.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, CancelledTouchReleasesTheMouseWhereItWas) {
  InputFeed::PointerDown(0, {40, 50});
  Frame();
  // A cancel carries no position, so the mouse is released at the last known point.
  InputFeed::PointerCancel(0);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
}

TEST_F(InputTest, StrayEventsChangeNothing) {
  InputFeed::PointerUp(0, {1, 1});   // never pressed
  InputFeed::PointerMove(4, {9, 9});  // a finger that is not down
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // Unlike finger 4 above, pointer 0 may move without being pressed: the mouse position follows,
  // but no touch appears.
  InputFeed::PointerMove(0, {70, 80});  // the mouse hovering
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector3(70, 80, 0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeyIsDownOneFrameHeldUntilReleasedUpOneFrame) {
  InputFeed::KeyDown(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  InputFeed::KeyDown(KeyCode::Escape);  // auto-repeat from a front end
  Frame();
  // A repeated KeyDown for a key already held is not a new press.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  InputFeed::KeyUp(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, OtherMouseButtonsAndTextAreFrameScoped) {
  InputFeed::MouseButtonDown(1);
  InputFeed::TextInput("h");
  InputFeed::KeyDown(KeyCode::Backspace);
  // Two bytes of UTF-8 that must come through together and unchanged.
  InputFeed::TextInput("\xC3\xA9");
  InputFeed::KeyDown(KeyCode::Return);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Backspace adds "\b" and Return adds "\n" at the point where they were fed, so a text field can
  // replay the edits in order.
  EXPECT_EQ(Input::inputString(), "h\b\xC3\xA9\n");  // editing keys in order with the text
  InputFeed::MouseButtonUp(1);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, BadArgumentsLogAndGiveDefaults) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // Button 0 follows the primary pointer and can't be fed here; the call is refused with an error.
  InputFeed::MouseButtonDown(0);
  EXPECT_TRUE(log.Contains("mouse button 0", LogLevel::Error));
  Touch t = Input::GetTouch(2);
  // An index past the end gives a default Touch after logging.
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.Contains("GetTouch: index 2", LogLevel::Error));
  // Count is the end marker of the enum, not a key, and reads as not pressed.
  EXPECT_FALSE(Input::GetKey(KeyCode::Count));
  Screen::SetSize(0, 100);
  EXPECT_TRUE(log.Contains("Screen.SetSize", LogLevel::Error));
  Debug::SetConsoleEnabled(true);
  // The refused size changed nothing; the valid one further down is accepted.
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  Screen::SetSize(720, 1280);
  EXPECT_EQ(Screen::width(), 720);
}

TEST(InputNoEngine, AnswersNothingPressed) {
  // With no engine alive, reads fall back to nothing pressed and the default screen size.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_EQ(Screen::width(), 1080);
  InputFeed::PointerDown(0, {1, 1});  // dropped, no crash
}

TEST(KeyCodeNames, LookupByNameTable) {
  struct Case { const char* name; KeyCode key; };
  // The rows show that case is ignored ("escape", "z") and that some keys have a second name:
  // "Enter" for Return and "7" for Alpha7.
  const Case cases[] = {{"Escape", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"Delete", KeyCode::Delete},
                        {"Home", KeyCode::Home},     {"Insert", KeyCode::Insert}, {"Space", KeyCode::Space},
                        {"Return", KeyCode::Return}, {"Enter", KeyCode::Return},  {"Backspace", KeyCode::Backspace},
                        {"A", KeyCode::A},           {"z", KeyCode::Z},           {"Alpha7", KeyCode::Alpha7},
                        {"7", KeyCode::Alpha7},      {"UpArrow", KeyCode::UpArrow}, {"LeftArrow", KeyCode::LeftArrow},
                        {"F12", KeyCode::F12}};
  for (auto& c : cases) {
    auto k = KeyCodeFromName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
  // A round trip over the enum from 1 up to Count, so a key added without a matching name entry
  // fails here.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
  }
  // Abbreviations are not accepted, which is why a script using "Esc" is rejected when it is
  // parsed.
  EXPECT_FALSE(KeyCodeFromName("Esc").has_value());
  EXPECT_FALSE(KeyCodeFromName("").has_value());
  EXPECT_FALSE(KeyCodeFromName("None").has_value());
}
