// The window the golden pictures are drawn in: SDL's offscreen driver with the GL driver pinned
// (see engine/platform/gl_driver_pin.h), hidden, silent and without vsync, so that a frame comes
// out the same on any machine that has a software OpenGL 3.3 context.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/gl_driver_pin.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"

namespace testing_support {

// Null with the reason in *why where the machine has no such context (the test then skips).
inline std::unique_ptr<engine::Window> OpenOffscreenWindow(int width, int height, std::string* why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  PinGlDriver();
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.audio = false;
  o.vsync = false;
  return engine::Window::Open(o, why);
}

// The window of a golden picture, whose text wants the default font as well: null with the reason
// in *why where the machine lacks the one or the other (the test then skips).
inline std::unique_ptr<engine::Window> OpenGoldenWindow(int width, int height, std::string* why) {
  if (!std::filesystem::exists(std::string(engine::Font::kDefaultDirectory) + "/DejaVuSans.ttf")) {
    *why = "fonts-dejavu-core is not installed";
    return nullptr;
  }
  std::unique_ptr<engine::Window> window = OpenOffscreenWindow(width, height, why);
  if (!window) *why = "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " + *why;
  return window;
}

}  // namespace testing_support
