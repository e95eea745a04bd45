// Where a frame goes, by area of the engine: filled by an engine given one (Engine::SetProfile),
// for benchmarks and tools. Without one the frame loop reads no clock.
#pragma once

namespace engine {

enum class FrameArea {
  Behaviours,  // Start, FixedUpdate, Update, LateUpdate
  Routines,    // routines resumed and delayed calls
  Physics,     // the fixed step's simulation and its contacts
  Navigation,  // the crowd and its agents
  Animation,   // animators and timelines
  Tweens,
  UI,          // events and layout of the canvases
  // The window front end's drawing (headless runs have none of these):
  Culling,     // what the view sees, in drawing order
  UiBatching,  // the canvases turned into the 2-D draw list and its batches merged
  Uploads,     // meshes, textures and the UI's vertices copied to the GPU
  Drawing,     // draw calls, and the GPU finishing the frame while a profile waits for it
  Other,       // input, dispatcher, audio, cameras, destroys, scene loads
  Count
};

struct FrameProfile {
  static constexpr int kAreas = static_cast<int>(FrameArea::Count);
  double seconds[kAreas] = {};  // summed over `frames`
  int frames = 0;

  void Reset() { *this = FrameProfile{}; }
  double total() const {
    double s = 0;
    for (double v : seconds) s += v;
    return s;
  }
  // Microseconds per frame spent in `area` (0 before the first frame).
  double MicrosPerFrame(FrameArea area) const {
    return frames ? seconds[static_cast<int>(area)] * 1e6 / frames : 0.0;
  }
  static const char* Name(FrameArea area);
};

}  // namespace engine
