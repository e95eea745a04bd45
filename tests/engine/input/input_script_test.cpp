// The headless input script: what it feeds frame by frame, and the faults it reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"

using namespace engine;

namespace {
// Plays small JSON scripts through a running engine and checks what game code then sees: touches,
// mouse buttons, keys, typed text and application events. The fixture parses and installs a
// script, steps the engine at 60 frames a second and gathers trace lines, in which skipped or
// failed script events show up. Script frames count from 1, so an event for frame n is visible
// after the nth Frame call. The load tests at the end work without the fixture, checking parse
// errors and installation from a file.
class AppEvents : public Behaviour {
  HS_COMPONENT(AppEvents, Behaviour)
 public:
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus:1" : "focus:0"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause:1" : "pause:0"); }
};

struct ScriptTest : ::testing::Test {
  Engine engine;
  std::vector<nlohmann::json> trace;
  void SetUp() override {
    // The listener is a plain function pointer and can't capture, so the fixture travels through
    // the user pointer and is cast back inside.
    Trace::SetListener([](const nlohmann::json& l, void* u) { static_cast<ScriptTest*>(u)->trace.push_back(l); },
                       this);
    Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    // The listener holds a pointer to this fixture, so it must be cleared before the fixture is
    // destroyed or later trace lines would write into freed memory.
    Trace::SetListener(nullptr, nullptr);
    Debug::SetConsoleEnabled(true);
  }
  // A parse error is reported as a test failure with its text. Ownership moves on with the script,
  // so the returned pointer is only for looking at its state.
  InputScript* Install(const std::string& text) {
    std::string error;
    auto s = InputScript::Parse(text, "test.json", &error);
    EXPECT_TRUE(s) << error;
    return InputScript::Install(std::move(s));
  }
  void Frame() { engine.Frame(1.0f / 60.0f); }
  // Returns copies, so the result stays valid while further frames add to the trace. Each traced
  // line must have a "type" key, as indexing a const json object with a missing key is undefined.
  std::vector<nlohmann::json> InputLines() const {
    std::vector<nlohmann::json> out;
    for (auto& l : trace) if (l["type"] == "input") out.push_back(l);
    return out;
  }
};
}  // namespace

TEST_F(ScriptTest, DownMoveUpFollowTheirFrames) {
  Install(R"({"events":[{"frame":2,"do":"down","x":100,"y":200},
                        {"frame":3,"do":"move","x":150,"y":260},
                        {"frame":5,"do":"up"}]})");
  Frame();  // frame 1
  EXPECT_EQ(Input::touchCount(), 0);
  Frame();  // 2
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  Frame();  // 3
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the step from the press to the move: 150 - 100 and 260 - 200.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(50, 60));
  Frame();  // 4
  // Frame 4 has no event, yet the pointer stays down and turns stationary; the mouse button
  // follows the same pointer and still reads as held.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();  // 5: released where it was
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(150, 260));
  EXPECT_TRUE(InputScript::Current()->finished());
}

TEST_F(ScriptTest, TapHoldAndKeyReleaseOnTheirLaterFrames) {
  // One entry can span several frames. The tap presses on 1 and releases on 2, the key goes down
  // on 3 and up on 4, and the hold presses on 3 and releases on 3 + 3 = 6.
  Install(R"({"events":[{"frame":1,"do":"tap","x":10,"y":10},
                        {"frame":3,"do":"hold","x":20,"y":20,"frames":3},
                        {"frame":3,"do":"key","key":"Escape"}]})");
  Frame();  // 1
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Frame();  // 2
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();  // 3
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frame();  // 4
  // On the release frame the key reports its up edge and already no longer counts as held.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();  // 5
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();  // 6 = 3 + frames
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(ScriptTest, CanvasCoordinatesScaleToTheScreen) {
  Screen::SetSize(540, 960);
  // Script positions are in canvas units. On this 540 by 960 screen both axes are halved: x 1080
  // becomes 540 and y 480 becomes 240.
  Install(R"({"events":[{"frame":1,"do":"down","x":1080,"y":480}]})");
  Frame();
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 240));
}

TEST_F(ScriptTest, FocusAndPauseReachBehaviours) {
  auto* a = GameObject::Create("app")->AddComponent<AppEvents>();
  // Events that share a frame are delivered in the order they are written, so the second pair is
  // deliberately the other way round from the first.
  Install(R"({"events":[{"frame":2,"do":"pause","value":true},{"frame":2,"do":"focus","value":false},
                        {"frame":4,"do":"focus","value":true},{"frame":4,"do":"pause","value":false}]})");
  Frame();
  EXPECT_TRUE(a->seen.empty());
  Frame();
  EXPECT_EQ(a->seen, (std::vector<std::string>{"pause:1", "focus:0"}));
  engine.Run(2);
  EXPECT_EQ(a->seen, (std::vector<std::string>{"pause:1", "focus:0", "focus:1", "pause:0"}));
}

TEST_F(ScriptTest, TextIsTypedOnItsFrame) {
  Install(R"({"events":[{"frame":1,"do":"text","value":"Bob"}]})");
  Frame();
  EXPECT_EQ(Input::inputString(), "Bob");
}

TEST_F(ScriptTest, UnknownClickTargetIsTracedAndFailsTheRun) {
  auto* s = Install(R"({"events":[{"frame":1,"do":"click","target":"Canvas/Nope"}]})");
  Frame();
  // A target that can't be found fails the whole run, and the reason must name the path so that
  // the broken script line can be found.
  EXPECT_TRUE(s->failed());
  EXPECT_NE(s->failReason().find("Canvas/Nope"), std::string::npos) << s->failReason();
  auto lines = InputLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["do"], "click");
  EXPECT_EQ(lines[0]["target"], "Canvas/Nope");
  EXPECT_TRUE(lines[0]["why"].is_string());
  // The failed click must not leave a pointer pressed.
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptTest, ClickPressesAndReleasesOnTheResolvedCentreInOneFrame) {
  auto& host = engine.Service<InputScriptHost>();
  host.clickResolver = [](const std::string& path) {
    ClickProbe p;
    if (path == "Canvas/Play") { p.status = ClickProbe::Status::Ok; p.screenPoint = {300, 400}; }
    else if (path == "Canvas/Hidden") { p.status = ClickProbe::Status::Inactive; p.why = "inactive"; }
    else if (path == "Canvas/Locked") { p.status = ClickProbe::Status::NotInteractable; p.why = "not interactable"; }
    else p.why = "no object at " + path;
    return p;
  };
  auto* s = Install(R"({"events":[{"frame":1,"do":"click","target":"Canvas/Play"},
                                  {"frame":2,"do":"click","target":"Canvas/Hidden"},
                                  {"frame":3,"do":"click","target":"Canvas/Locked"}]})");
  Frame();
  // Down and up both land in one frame here, unlike a tap, which needs two. The list is per frame,
  // so it is checked before the engine runs on.
  auto& ev = engine.Service<InputSystem>().frameEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(ev[1].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(ev[1].position, Vector2(300, 400));
  engine.Run(2);
  EXPECT_FALSE(s->failed());  // inactive or locked targets are skipped, not fatal
  auto lines = InputLines();
  // Only the two skipped clicks are traced as input lines; the successful one adds none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["why"], "inactive");
  EXPECT_EQ(lines[1]["why"], "not interactable");
}

TEST_F(ScriptTest, ReleaseOfAPointerNotDownIsTracedNotFatal) {
  // Pointer 2 was never pressed, so there is nothing to release: the event leaves one trace line
  // and the run goes on.
  auto* s = Install(R"({"events":[{"frame":1,"do":"up","id":2}]})");
  Frame();
  EXPECT_FALSE(s->failed());
  ASSERT_EQ(InputLines().size(), 1u);
  EXPECT_EQ(InputLines()[0]["do"], "up");
}

TEST(ScriptLoad, FaultsNameWhatIsWrong) {
  // The fragment is the part of the message that must appear. Most name the place as well as the
  // fault, such as the event's index and kind; the last case has a valid first event to show that
  // the index is really counted.
  struct Case { const char* text; const char* fragment; };
  const Case cases[] = {
      {R"({"events":[{"frame":1,"do":"tap","x":1,"y":2})", "malformed JSON"},
      {R"([1,2])", "expected an object at the top level"},
      {R"({"events":{}})", "events: expected array"},
      {R"({"events":[3]})", "events[0]: expected object"},
      {R"({"events":[{"frame":1,"do":"jump"}]})", "unknown \"do\" \"jump\""},
      {R"({"events":[{"frame":1}]})", "events[0].do: missing"},
      {R"({"events":[{"do":"tap","x":1,"y":1}]})", "events[0] (\"tap\").frame: missing"},
      {R"({"events":[{"frame":-1,"do":"tap","x":1,"y":1}]})", "frame: value -1 is outside"},
      {R"({"events":[{"frame":1.5,"do":"tap","x":1,"y":1}]})", "frame: expected integer"},
      {R"({"events":[{"frame":1,"do":"tap","x":1}]})", "events[0] (\"tap\").y: missing"},
      {R"({"events":[{"frame":1,"do":"down","x":"a","y":1}]})", "x: expected number"},
      {R"({"events":[{"frame":1,"do":"hold","x":1,"y":1}]})", "frames: missing"},
      {R"({"events":[{"frame":1,"do":"hold","x":1,"y":1,"frames":0}]})", "frames: value 0 is outside"},
      {R"({"events":[{"frame":1,"do":"click"}]})", "target: missing"},
      {R"({"events":[{"frame":1,"do":"key"}]})", "key: missing"},
      {R"({"events":[{"frame":1,"do":"key","key":"Esc"}]})", "unknown key \"Esc\""},
      {R"({"events":[{"frame":1,"do":"focus","value":1}]})", "value: expected boolean"},
      {R"({"events":[{"frame":1,"do":"tap","x":1,"y":1},{"frame":2,"do":"pause"}]})", "events[1] (\"pause\").value: missing"},
  };
  for (auto& c : cases) {
    std::string error;
    // The text is passed in directly, so "bad.json" serves only as the name that the error message
    // has to repeat.
    auto s = InputScript::Parse(c.text, "bad.json", &error);
    EXPECT_FALSE(s) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  }
}

TEST(ScriptLoad, MissingFileAndInstallFromFile) {
  Engine engine;
  std::string error;
  EXPECT_FALSE(InstallInputScript("/nonexistent/dir/script.json", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // A failed load must not leave a script installed.
  EXPECT_EQ(InputScript::Current(), nullptr);

  // The stream that writes this file is a temporary, so the file is flushed and closed at the end
  // of its statement, before the install reads it.
  std::string path = ::testing::TempDir() + "/input_script_ok.json";
  { std::ofstream(path) << R"({"events":[{"frame":1,"do":"key","key":"Home"}]})"; }
  ASSERT_TRUE(InstallInputScript(path, &error)) << error;
  ASSERT_NE(InputScript::Current(), nullptr);
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Home));
  std::remove(path.c_str());
}
