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
  UI,          // events, layout, batching of the canvases
  Other,       // input, dispatcher, audio, cameras, drawing, destroys, scene loads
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
