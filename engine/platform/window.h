// The window front end: an SDL2 window with an OpenGL 3.3 core context (through epoxy), the
// event pump that feeds input and application events, the render pass, the audio device and the
// frame loop with real frame time. With no display it runs on SDL's offscreen driver (EGL) when
// the caller allows it, and otherwise does not open.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/audio_device.h"

struct SDL_Window;

namespace engine {

class Engine;
namespace gl { class GlRenderer; }
class DrawListUIRenderer;

struct WindowOptions {
  int width = 540;    // portrait, like the phone the game is made for
  int height = 960;
  std::string title = "Hide and Seek";
  bool hidden = false;  // not shown (tests and benchmarks draw and read back only)
  bool vsync = true;
  bool audio = true;    // open an audio device
  // Without a display, draw off screen (SDL's offscreen driver) instead of failing. Tests and
  // screenshots want that; a player who sees nothing does not.
  bool allowOffscreen = true;
};

struct RunOptions {
  long maxFrames = -1;         // -1: until quit
  double maxSeconds = -1;      // real seconds; -1: no limit
  std::string screenshot;      // PNG written after frame `screenshotFrame` is drawn, then the loop ends
  int screenshotFrame = -1;
  int fps = 0;                 // frame-rate cap; 0: the display's refresh rate (60 where unknown)
};

class Window {
 public:
  // Null with the reason in *error when no video driver, window or 3.3 core context can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& videoDriver() const { return driver_; }
  bool vsync() const { return vsync_; }
  // The refresh rate of the window's display, 60 where the driver does not say.
  int displayRate() const;
  // The frames a second the loop runs at: the cap, lowered by a smaller positive target.
  static int PacedRate(int cap, int targetFrameRate);
  gl::GlRenderer& renderer() { return *renderer_; }
  AudioDevice* audio() { return audio_.get(); }

  // Draws `engine`'s frames (a Phase::Render hook: the scene, then the UI tree), tells it the
  // screen size, makes the UI draw through this window and gives its audio sources a software
  // mixer that the audio device plays. Detach (or the destructor) undoes it; an engine destroyed first detaches itself.
  void Attach(Engine& engine);
  void Detach();

  // Handles pending window events: input to the engine's input feed, focus and minimise as
  // application focus and pause. False once the window was asked to close.
  bool PumpEvents();
  void Present();
  // The last drawn frame as RGB rows, top first; PNG writing for screenshots.
  std::vector<uint8_t> ReadPixels() const;
  bool SaveScreenshot(const std::string& path) const;

  // The frame loop: events, a frame with the real time since the last one, present (with vsync
  // where the driver has it), then pacing: never faster than the cap (RunOptions::fps, else the
  // display's rate), nor than Application::targetFrameRate when that is lower. The loop sleeps
  // rather than spins. Returns the exit code (1 when a screenshot cannot be written).
  int Run(Engine& engine, const RunOptions& options);

 private:
  Window() = default;
  void Resize(int width, int height);
  friend struct WindowAttachment;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::shared_ptr<DrawListUIRenderer> ui_;
  std::string driver_;
  int width_ = 0, height_ = 0;
  bool vsync_ = false;
  bool minimized_ = false;
  Engine* engine_ = nullptr;
  int hook_ = 0;
  std::vector<int64_t> fingers_;  // SDL finger ids by pointer id - 1
};

}  // namespace engine
