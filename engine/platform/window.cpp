// SDL2 window, GL context, event translation, screenshots and the paced frame loop.
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/url.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_renderer.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Draws after everything else of the render phase (cameras and UI layout hook in before).
constexpr int kRenderHookOrder = 1000;

// A variable that is set but empty counts as unset, so DISPLAY="" alone means no display.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Letters, digits and F1 to F12 are mapped by offset, which needs KeyCode to keep each of these
// runs contiguous and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. A key with
// no entry gives None, and PumpEvents drops it.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    default: return KeyCode::None;
  }
}

}  // namespace

// Lives in the attached engine, so an engine that goes first leaves the window detached.
struct WindowAttachment {
  Window* window = nullptr;
  // A non-null pointer here means the engine is going while the window is still attached. Clearing
  // engine_ keeps the later Detach, from ~Window or the next Attach, from calling into a destroyed
  // engine. Detach nulls the pointer in the other order of destruction.
  ~WindowAttachment() {
    if (window) {
      window->engine_ = nullptr;
      window->hook_ = 0;
    }
  }
};

// Brings things up in dependency order: video driver, window, context, renderer, then the optional
// audio. A failure returns null with the reason in `error`, which may itself be null. Missing
// audio is no failure.
std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (o.width <= 0 || o.height <= 0) return fail("window size " + std::to_string(o.width) + "x" + std::to_string(o.height) + " is not a size");
  // No display and no driver chosen: draw off screen through EGL.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool offscreenChosen = chosen && std::string(chosen) == "offscreen";
  // An empty SDL_VIDEODRIVER counts as no choice. A driver named there is left for SDL to try even
  // when no display variable is set. The hint has to precede SDL_InitSubSystem, which picks the
  // driver.
  if (!HasDisplay() && !(chosen && *chosen)) {
    if (!o.allowOffscreen) return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (offscreenChosen && !o.allowOffscreen) return fail("SDL_VIDEODRIVER=offscreen would show nothing");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Copied at once, because the second attempt below can overwrite SDL's error text.
    const std::string first = SDL_GetError();
    if (offscreenChosen || !o.allowOffscreen) return fail("SDL video does not start: " + first);
    Debug::Warnf("Window: SDL video does not start ({}); trying the offscreen driver", first);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video does not start: ") + SDL_GetError());
  }

  // From here on `w` owns the video subsystem started above: each failing return destroys it, and
  // ~Window releases whatever has been created so far.
  std::unique_ptr<Window> w(new Window());
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // The attributes have to be set before the window and context are created; SDL reads them there,
  // and later changes would not affect either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);  // no multisampling: read-backs stay byte-identical
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  // The version query needs a current context, which SDL_GL_CreateContext has just made. Epoxy
  // reports major * 10 + minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) return fail("the OpenGL context is older than 3.3");
  // True only when a swap interval of 1 was asked for and accepted; the offscreen driver is never
  // asked. Run just logs the flag and paces by the clock, so a wrong answer from the driver does
  // not upset the frame rate.
  w->vsync_ = o.vsync && w->driver_ != "offscreen" && SDL_GL_SetSwapInterval(1) == 0;
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  int dw = 0, dh = 0;
  // With high-DPI allowed the drawable can be larger than the window: 1280x720 window units at a
  // scale of 2 are 2560x1440 pixels. width_ and height_ hold pixels; the requested size stands in
  // if SDL reports none.
  SDL_GL_GetDrawableSize(w->window_, &dw, &dh);
  w->width_ = dw > 0 ? dw : o.width;
  w->height_ = dh > 0 ? dh : o.height;
  w->renderer_ = std::make_unique<gl::GlRenderer>();
  if (!w->renderer_->ok()) return fail("the renderer's GL programs do not build (see the log)");
  Debug::Logf("Window: {}x{} on '{}', {}", w->width_, w->height_, w->driver_,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // Opened without a source, so it plays silence until Attach gives it a mixer.
  if (o.audio) w->audio_ = AudioDevice::Open(nullptr);
  if (w->driver_ != "offscreen") InstallDesktopUrlHandler();
  return w;
}

// Also runs on windows that Open gave up halfway, hence the null checks. Detach comes first, while
// the audio device and the UI renderer it works with still exist; the context goes before the
// window it was made for.
Window::~Window() {
  Detach();
  audio_.reset();
  if (context_) {
    renderer_.reset();  // GL objects go while their context is current
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL_WasInit(0) returns the mask of all running subsystems. SDL shuts down entirely only when
  // none is left, so another user of SDL is not cut off.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Ties the window to one engine at a time, letting go of the previous one first. The engine gets
// the link back to the window, the UI renderer, the render hook and a new mixer.
void Window::Attach(Engine& engine) {
  Detach();
  engine_ = &engine;
  engine.Service<WindowAttachment>().window = this;
  // Kept across attachments, so Detach can recognise its own renderer by address.
  if (!ui_) ui_ = std::make_shared<DrawListUIRenderer>();
  UISystem& ui = engine.Service<UISystem>();
  ui.SetRenderer(ui_);
  // The hook captures `this`, so it must be removed before the window dies, which Detach does.
  // Size and draw list are read when the hook runs, so a resize takes effect at the next render.
  // With no current RenderWorld nothing is drawn.
  hook_ = engine.AddHook(Phase::Render, [this] {
    if (const RenderWorld* world = RenderWorld::Current()) renderer_->RenderFrame(*world, width_, height_, &ui_->list());
  }, kRenderHookOrder);
  Resize(width_, height_);
  // Sources play through the software mixer; the device pulls it on the audio thread (it holds
  // the mixer, so a mixer replaced later stays alive until the device lets go of it).
  auto mixer = std::make_shared<SoftwareMixer>();
  engine.Service<AudioSystem>().SetMixer(mixer);
  if (audio_) audio_->SetSource([mixer](float* out, int frames, int rate) { mixer->Mix(out, frames, rate); });
}

// May be called repeatedly or with no engine attached. Clearing the source makes the device drop
// its hold on the mixer; the AudioSystem keeps the mixer it was given. The UI renderer and the
// link are cleared only if they are still this window's, so a replacement set by someone else
// survives.
void Window::Detach() {
  if (audio_) audio_->SetSource(nullptr);
  if (engine_) {
    if (hook_) engine_->RemoveHook(hook_);
    if (auto* ui = engine_->FindService<UISystem>(); ui && &ui->renderer() == ui_.get()) ui->SetRenderer(nullptr);
    if (auto* link = engine_->FindService<WindowAttachment>(); link && link->window == this) link->window = nullptr;
  }
  engine_ = nullptr;
  hook_ = 0;
}

// Takes drawable pixels, not window units. With no attached engine, or another one current, only
// the stored size changes; Attach calls this again to pass it on.
void Window::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // Screen answers for the current engine; the attached one is current while it runs frames.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) Screen::SetSize(width, height);
}

// Empties SDL's queue and feeds the input and application events on. A close request makes the
// result false but does not stop the loop, so events queued behind it are still delivered.
bool Window::PumpEvents() {
  bool open = true;
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  // Mouse events come in window units with y down; the game gets pixels with y up. For a 1280x720
  // window with a 2560x1440 drawable both factors are 2, and a click at (100, 20) becomes (200,
  // (720 - 20) * 2) = (200, 1400).
  const float sx = winW > 0 ? static_cast<float>(width_) / static_cast<float>(winW) : 1.0f;
  const float sy = winH > 0 ? static_cast<float>(height_) / static_cast<float>(winH) : 1.0f;
  auto screen = [&](int x, int y) { return Vector2(static_cast<float>(x) * sx, static_cast<float>(winH - y) * sy); };
  // A finger's pointer id is its slot in fingers_ plus 1, since 0 is the mouse. Lifted fingers
  // leave -1 in their slot and the list never shrinks, so the ids of the others hold: with fingers
  // 1 and 2 down, lifting the first gives id 1 to the next touch. Without `create` an unknown
  // finger yields -1.
  auto pointerOf = [&](SDL_FingerID finger, bool create) -> int {
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == finger) return static_cast<int>(i) + 1;
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == -1) { fingers_[i] = finger; return static_cast<int>(i) + 1; }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size());
  };

  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: open = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: if (engine_) engine_->SendApplicationFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: if (engine_) engine_->SendApplicationFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // minimized_ pairs the calls: one pause per minimise, and a resume only after a pause
            // state was recorded. Maximising a window that was never minimised sends nothing.
            if (!minimized_ && engine_) engine_->SendApplicationPause(true);
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimized_ && engine_) engine_->SendApplicationPause(false);
            minimized_ = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            // An empty drawable is ignored and the last usable size kept.
            if (dw > 0 && dh > 0) Resize(dw, dh);
            break;
          }
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        const Vector2 p = screen(ev.button.x, ev.button.y);
        if (ev.button.button == SDL_BUTTON_LEFT) {
          if (down) InputFeed::PointerDown(0, p);
          else InputFeed::PointerUp(0, p);
        } else if (ev.button.button == SDL_BUTTON_RIGHT || ev.button.button == SDL_BUTTON_MIDDLE) {
          const int b = ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          if (down) InputFeed::MouseButtonDown(b);
          else InputFeed::MouseButtonUp(b);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) InputFeed::PointerMove(0, screen(ev.motion.x, ev.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window with y down, so they scale by the
        // pixel size directly: (0.25, 0.25) on 1920x1080 becomes (480, 810).
        const Vector2 p(ev.tfinger.x * static_cast<float>(width_), (1.0f - ev.tfinger.y) * static_cast<float>(height_));
        const int id = pointerOf(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        // A move or lift whose press was never seen has no slot and is dropped.
        if (id < 0) break;
        if (ev.type == SDL_FINGERDOWN) InputFeed::PointerDown(id, p);
        else if (ev.type == SDL_FINGERMOTION) InputFeed::PointerMove(id, p);
        else {
          InputFeed::PointerUp(id, p);
          fingers_[static_cast<size_t>(id - 1)] = -1;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is not a new press. Repeated characters still arrive as SDL_TEXTINPUT.
        if (ev.key.repeat) break;
        const KeyCode k = MapKey(ev.key.keysym.sym);
        if (k == KeyCode::None) break;
        if (ev.type == SDL_KEYDOWN) InputFeed::KeyDown(k);
        else InputFeed::KeyUp(k);
        break;
      }
      case SDL_TEXTINPUT: InputFeed::TextInput(ev.text.text); break;
      default: break;
    }
  }
  return open;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

std::vector<uint8_t> Window::ReadPixels() const { return renderer_->ReadPixels(width_, height_); }

// Expects tightly packed RGB, three bytes a pixel: a row 1280 pixels wide is 3840 bytes. An empty
// read-back is reported as a failed write.
bool Window::SaveScreenshot(const std::string& path) const {
  const std::vector<uint8_t> rgb = ReadPixels();
  if (rgb.empty() || !stbi_write_png(path.c_str(), width_, height_, 3, rgb.data(), width_ * 3)) {
    Debug::Errorf("Window: cannot write the screenshot '{}'", path);
    return false;
  }
  Debug::Logf("Window: screenshot of frame {} written to '{}'", Time::frameCount(), path);
  return true;
}

// SDL gives a refresh rate of 0 when it is unknown; that, like a failed query, falls back to 60. A
// negative display index means the lookup failed, and display 0 is asked instead.
int Window::displayRate() const {
  SDL_DisplayMode mode{};
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

// The engine's target can lower the cap but not raise it: with cap 60, a target of 30 gives 30,
// while 120, 0 or -1 give 60. The result is always positive, so Run can divide by it.
int Window::PacedRate(int cap, int targetFrameRate) {
  if (cap <= 0) cap = 60;
  return targetFrameRate > 0 && targetFrameRate < cap ? targetFrameRate : cap;
}

// Runs until the window closes, the engine asks to quit, a frame or time limit is reached, or the
// screenshot is taken. Returns 1 only when that screenshot cannot be written. The engine stays
// attached afterwards.
int Window::Run(Engine& engine, const RunOptions& o) {
  if (engine_ != &engine) Attach(engine);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const int cap = o.fps > 0 ? o.fps : displayRate();
  Debug::Logf("Window: {} driver, vsync {}, at most {} frames a second", driver_, vsync_ ? "on" : "off", cap);
  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  for (long f = 0; o.maxFrames < 0 || f < o.maxFrames; ++f) {
    if (!PumpEvents()) {
      // The engine learns of the close through the same flag it uses to quit, and no further frame
      // runs.
      engine.quitRequested = true;
      break;
    }
    engine.Frame(dt);
    // Comes before Present, because a swap leaves the back buffer's contents undefined. The frame
    // that is saved is therefore not shown.
    if (!o.screenshot.empty() && engine.frameCount >= o.screenshotFrame)
      return SaveScreenshot(o.screenshot) ? 0 : 1;
    Present();
    if (engine.quitRequested) break;
    if (o.maxSeconds >= 0 && engine.unscaledTime >= o.maxSeconds) break;
    // A swap that waits for the display leaves nothing to wait here; one that does not (no vsync,
    // or a virtual display that ignores it) sleeps out the rest of the frame.
    const double due = static_cast<double>(last) + freq / PacedRate(cap, engine.targetFrameRate);
    // Whole milliseconds are slept, rounded down, and the clock is read again: with 5.7 ms left it
    // sleeps 5, then 1 for the remainder. A late frame finds `due` already past and does not wait;
    // since `due` counts from the last frame's end, lost time is not made up by faster frames.
    for (;;) {
      const double now = static_cast<double>(SDL_GetPerformanceCounter());
      if (now >= due) break;
      const double ms = (due - now) * 1000.0 / freq;
      SDL_Delay(ms > 1.0 ? static_cast<Uint32>(ms) : 1u);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // Subtracting the integer counters before converting keeps full precision however large they
    // have grown. The sleep is included, so dt is the real time from one frame to the next.
    dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
  }
  return 0;
}

}  // namespace engine
