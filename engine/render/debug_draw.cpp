// The debug shape recorder and its expansion into line segments.
#include "engine/render/debug_draw.h"

#include <cmath>

#include "engine/core/engine.h"

namespace engine {
namespace {

struct Recorder {
  std::vector<DebugShape> shapes;
  bool enabled = false;
};
Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

float Lifetime(float duration) { return duration > 0 ? duration : 0; }  // NaN too

// Ages the shapes at the end of every frame of the engine they were drawn in, after the window
// front end has drawn them; headless runs age them too, so they never pile up.
struct DebugDrawClock {
  DebugDrawClock() {
    Engine::Current().AddHook(Phase::EndOfFrame, [] { DebugDraw::Advance(Engine::Current().deltaTime); }, 1000);
  }
};

void Add(DebugShape shape) {
  if (Engine::HasCurrent()) Engine::Current().Service<DebugDrawClock>();
  TheRecorder().shapes.push_back(shape);
}

}  // namespace

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
  Add({DebugShape::Kind::Line, start, end, 0, color, Lifetime(duration), depthTest});
}

void DebugDraw::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest) {
  DrawLine(start, start + direction, color, duration, depthTest);
}

void DebugDraw::DrawWireSphere(Vector3 center, float radius, Color color, float duration) {
  Add({DebugShape::Kind::WireSphere, center, {}, radius, color, Lifetime(duration), true});
}

void DebugDraw::DrawWireCube(Vector3 center, Vector3 size, Color color, float duration) {
  Add({DebugShape::Kind::WireCube, center, size, 0, color, Lifetime(duration), true});
}

const std::vector<DebugShape>& DebugDraw::shapes() { return TheRecorder().shapes; }

void DebugDraw::AppendSegments(std::vector<DebugSegment>& out, int circleSegments) {
  if (circleSegments < 3) circleSegments = 3;
  for (const DebugShape& s : TheRecorder().shapes) {
    switch (s.kind) {
      case DebugShape::Kind::Line:
        out.push_back({s.a, s.b, s.color, s.depthTest});
        break;
      case DebugShape::Kind::WireSphere:
        // One circle in each of the XY, YZ and XZ planes.
        for (int plane = 0; plane < 3; ++plane) {
          auto point = [&](int i) {
            const float t = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(circleSegments);
            const float c = std::cos(t) * s.radius, n = std::sin(t) * s.radius;
            if (plane == 0) return s.a + Vector3(c, n, 0);
            if (plane == 1) return s.a + Vector3(0, c, n);
            return s.a + Vector3(c, 0, n);
          };
          for (int i = 0; i < circleSegments; ++i) out.push_back({point(i), point(i + 1), s.color, s.depthTest});
        }
        break;
      case DebugShape::Kind::WireCube: {
        const Vector3 h = s.b * 0.5f;
        auto corner = [&](int i) {
          return s.a + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        };
        // The 12 edges join corners that differ in one bit.
        for (int i = 0; i < 8; ++i)
          for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.push_back({corner(i), corner(i | bit), s.color, s.depthTest});
        break;
      }
    }
  }
}

void DebugDraw::Advance(float deltaTime) {
  auto& shapes = TheRecorder().shapes;
  const float dt = deltaTime > 0 ? deltaTime : 0;
  size_t kept = 0;
  for (DebugShape& s : shapes) {
    s.remaining -= dt;
    // A one-frame shape (0 left) has been drawn once by now.
    if (s.remaining > 0) shapes[kept++] = s;
  }
  shapes.resize(kept);
}

void DebugDraw::Clear() { TheRecorder().shapes.clear(); }

bool DebugDraw::enabled() { return TheRecorder().enabled; }
void DebugDraw::SetEnabled(bool on) { TheRecorder().enabled = on; }

}  // namespace engine
