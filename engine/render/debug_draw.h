// Debug lines and gizmos: recorded every run, drawn only when the window's debug view is on.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct DebugShape {
  enum class Kind { Line, WireSphere, WireCube };
  Kind kind = Kind::Line;
  Vector3 a;          // line start, sphere or cube centre
  Vector3 b;          // line end, cube size
  float radius = 0;   // sphere radius
  Color color = Color::white();
  float remaining = 0;  // seconds left; a shape is drawn at least once
  bool depthTest = true;
};

struct DebugSegment {
  Vector3 start, end;
  Color color;
  bool depthTest = true;
};

// Main thread only. Durations are seconds of the frame time passed to Advance; 0 (or less)
// shows a shape in the next drawn frame only.
class DebugDraw {
 public:
  static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0,
                       bool depthTest = true);
  // A line from start to start + direction (the direction's length is the line's).
  static void DrawRay(Vector3 start, Vector3 direction, Color color = Color::white(), float duration = 0,
                      bool depthTest = true);
  static void DrawWireSphere(Vector3 center, float radius, Color color = Color::white(), float duration = 0);
  static void DrawWireCube(Vector3 center, Vector3 size, Color color = Color::white(), float duration = 0);

  static const std::vector<DebugShape>& shapes();
  // The shapes as line segments (spheres as three circles of `circleSegments`), appended to out.
  static void AppendSegments(std::vector<DebugSegment>& out, int circleSegments = 32);
  // Ages the shapes by deltaTime and drops the expired ones. Drawing a shape while an engine is
  // current makes that engine call this at the end of each frame (after drawing).
  static void Advance(float deltaTime);
  static void Clear();

  // The debug view: the window front end draws the shapes only while this is on.
  static bool enabled();
  static void SetEnabled(bool on);
};

}  // namespace engine
