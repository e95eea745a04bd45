// The window front end off screen: what the event pump feeds the engine, the frame loop's
// screenshot, the render pass coming and going with Attach and Detach.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "gl_driver_pin.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Notes each focus and pause callback as a word, in call order, so that one vector comparison
// catches a missing, doubled or misplaced call.
class AppEvents : public Behaviour {
  HS_COMPONENT(AppEvents, Behaviour)
 public:
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

// Gives each test its own engine attached to a hidden window. Input is pushed onto SDL's queue and
// reaches the engine when Frame() pumps it; tests of the loop itself call Run instead.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver when the video subsystem starts, so this has to be set before
    // Window::Open.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PinGlDriver();
    WindowOptions o;
    // Width and height differ so that swapped axes show up in the size checks.
    o.width = 80;
    o.height = 120;
    o.hidden = true;
    o.audio = false;
    o.vsync = false;
    std::string why;
    window = Window::Open(o, &why);
    // A skip in SetUp keeps the test body from running, so the tests use `window` without a null
    // check.
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why;
    window->Attach(engine);
  }
  // SDL copies the event into its queue, so the callers' local events may go out of scope. It
  // returns 1 when the event was queued and 0 when a filter dropped it, hence the comparison with
  // 1.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    Push(e);
  }
  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void PushKey(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  void Frame() {
    // Pumping comes before the engine steps, so events pushed by a test are visible in this very
    // frame. If pumping reports the end of the loop, the engine is not stepped.
    ASSERT_TRUE(window->PumpEvents());
    engine.Frame(1.0f / 60.0f);
  }

  // Members are destroyed in reverse order: the window goes first, while the engine it was
  // attached to still exists.
  Engine engine;
  std::unique_ptr<Window> window;
};

}  // namespace

TEST_F(WindowTest, TheScreenIsTheDrawableSize) {
  EXPECT_EQ(window->videoDriver(), "offscreen");
  EXPECT_EQ(Screen::width(), 80);
  EXPECT_EQ(Screen::height(), 120);
}

TEST_F(WindowTest, MouseAndKeysReachInputWithTheOriginAtTheBottom) {
  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 30);  // window coordinates run down from the top
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  PushKey(SDL_KEYDOWN, SDLK_SPACE, true);  // auto-repeat is no new press
  PushKey(SDL_KEYDOWN, SDLK_AC_BACK);     // a phone's back button reads as Escape
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 10);
  // The y axis is flipped against the height of 120: 120 - 30 = 90.
  EXPECT_EQ(Input::mousePosition().y, 90);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // The held left button also counts as one touch.
  EXPECT_EQ(Input::touchCount(), 1);

  // Released at another point, with no motion event between, so the position has to come from the
  // button event itself.
  PushMouse(SDL_MOUSEBUTTONUP, 20, 40);
  PushKey(SDL_KEYUP, SDLK_SPACE);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition().x, 20);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  // A press shows as "down" in the frame that pumped it and is gone one frame later.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Two characters in three UTF-8 bytes; they must come back unchanged.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");
  Push(text);
  Frame();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
}

TEST_F(WindowTest, FocusAndMinimiseBecomeApplicationEventsAndCloseEndsTheLoop) {
  // The component has to exist before the frame that pumps the events. All six arrive in one frame
  // and four callbacks come out, in the order pushed.
  auto* events = GameObject::Create("app")->AddComponent<AppEvents>();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // once only
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);   // not minimised: nothing to resume
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  RunOptions ro;
  // A backstop: if the quit event were ignored, the loop would still end, but with far more frames
  // than the check below allows. One frame has already run in Frame().
  ro.maxFrames = 100;
  EXPECT_EQ(window->Run(engine, ro), 0);
  EXPECT_TRUE(engine.quitRequested);
  EXPECT_LT(engine.frameCount, 5);
}

TEST_F(WindowTest, RunWritesTheScreenshotOfTheAskedFrameAndStops) {
  testing_support::TempDir dir;
  CreatePrimitive(PrimitiveType::Cube);
  RunOptions ro;
  ro.screenshot = (dir / "shot.png").string();
  ro.screenshotFrame = 3;
  EXPECT_EQ(window->Run(engine, ro), 0);
  // The engine is new, so its count starts at 0 and the run must end with the very frame asked
  // for.
  EXPECT_EQ(engine.frameCount, 3);
  int w = 0, h = 0, n = 0;
  // The last argument asks for three channels per pixel, whatever the file holds; the image is
  // freed with stbi_image_free.
  unsigned char* png = stbi_load(ro.screenshot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 120);
  stbi_image_free(png);

  ro.screenshot = (dir / "no-such-dir" / "shot.png").string();
  // The engine already stands at frame 3, so this is a frame still to come. The parent folder is
  // missing, so the file cannot be created.
  ro.screenshotFrame = 4;
  EXPECT_EQ(window->Run(engine, ro), 1);  // cannot be written: a failed run
}

TEST(WindowPacing, TheCapHoldsUnlessTheGameAsksForLess) {
  struct Case { int cap, target, want; };
  // The lower of cap and target wins: 60 and 30 give 30, 144 and 300 give 144. A cap of 0 counts
  // as 60, and a target of 0 or -1 puts no limit of its own.
  for (Case c : {Case{60, -1, 60}, Case{60, 300, 60}, Case{60, 30, 30}, Case{144, 300, 144}, Case{0, -1, 60},
                 Case{0, 300, 60}, Case{30, 0, 30}})
    EXPECT_EQ(Window::PacedRate(c.cap, c.target), c.want) << c.cap << " " << c.target;
}

TEST_F(WindowTest, TheLoopSleepsOutEachFrameAtTheCap) {
  engine.targetFrameRate = 300;  // what the game asks for; the cap wins
  RunOptions ro;
  ro.maxFrames = 7;
  ro.fps = 30;
  const double before = engine.unscaledTime;
  EXPECT_EQ(window->Run(engine, ro), 0);
  // Six measured frames of at least 1/30 s each (sleeps never end early).
  EXPECT_GE(engine.unscaledTime - before, 6.0 / 30.0 * 0.95);
}

TEST(WindowOpen, WithoutADisplayItOpensOffScreenOnlyWhenAllowed) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::string saved[3];
  bool had[3];
  // The texts are copied because changing the environment can invalidate what getenv returned.
  // `had` keeps an unset variable apart from one set to an empty text.
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
    unsetenv(names[i]);
  }
  WindowOptions o;
  o.width = 64;
  o.height = 64;
  o.hidden = true;
  o.audio = false;
  o.allowOffscreen = false;
  std::string why;
  // EXPECT rather than ASSERT, so that a failure still reaches the loop below that restores the
  // environment.
  EXPECT_EQ(Window::Open(o, &why), nullptr);
  EXPECT_NE(why.find("no display"), std::string::npos) << why;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Cleared so that the next search cannot match the first refusal's text.
  why.clear();
  EXPECT_EQ(Window::Open(o, &why), nullptr);
  EXPECT_NE(why.find("offscreen"), std::string::npos) << why;
  for (int i = 0; i < 3; ++i) {
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST_F(WindowTest, DetachStopsDrawingAndHandsTheUiBackToTheNullRenderer) {
  CreatePrimitive(PrimitiveType::Cube);
  engine.Frame(1.0f / 60.0f);
  EXPECT_GT(window->renderer().stats().drawCalls, 0);
  EXPECT_TRUE(engine.Service<UISystem>().renderer().drawsAnything());
  window->Detach();
  EXPECT_FALSE(engine.Service<UISystem>().renderer().drawsAnything());
  const int before = window->renderer().stats().drawCalls;
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(window->renderer().stats().drawCalls, before);
}
