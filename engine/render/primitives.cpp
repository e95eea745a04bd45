// Primitive mesh builders. Rings run around Y from +X towards +Z; seen from outside that is left
// to right, so a cell (bottom-left a, top-left b, top-right c, bottom-right d) is the clockwise
// pair (a, b, c), (a, c, d).
#include "engine/render/primitives.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

int AtLeast(int value, int minimum, const char* shape, const char* field) {
  if (value >= minimum) return value;
  Debug::Errorf("PrimitiveMeshes::{}: {} {} is below {}; using {}", shape, field, value, minimum, minimum);
  return minimum;
}

struct Builder {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;

  int Add(Vector3 p, Vector3 n, Vector2 t) {
    vertices.push_back(p);
    normals.push_back(n);
    uv.push_back(t);
    return static_cast<int>(vertices.size()) - 1;
  }
  void Tri(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }

  // A flat rectangle facing `normal` around `center`; `up` lies in it, right = Cross(normal, up).
  void Face(Vector3 center, Vector3 normal, Vector3 up, float halfWidth, float halfHeight) {
    const Vector3 right = Vector3::Cross(normal, up) * halfWidth;
    const Vector3 u = up * halfHeight;
    const int a = Add(center - right - u, normal, {0, 0});
    const int b = Add(center - right + u, normal, {0, 1});
    const int c = Add(center + right + u, normal, {1, 1});
    const int d = Add(center + right - u, normal, {1, 0});
    Tri(a, b, c);
    Tri(a, c, d);
  }

  // Quads between consecutive rings of (segments + 1) vertices from `first` on; triangles that
  // collapse onto a pole are left out.
  void Bands(int first, int rings, int segments, bool bottomPole, bool topPole) {
    const int stride = segments + 1;
    for (int j = 0; j + 1 < rings; ++j) {
      for (int i = 0; i < segments; ++i) {
        const int a = first + j * stride + i, b = a + stride, c = b + 1, d = a + 1;
        if (!(topPole && j + 2 == rings)) Tri(a, b, c);
        if (!(bottomPole && j == 0)) Tri(a, c, d);
      }
    }
  }

  Mesh Finish(const char* name) {
    Mesh mesh(name);
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUVs(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    return mesh;
  }
};

Vector3 RingDirection(float phi) { return {std::cos(phi), 0.0f, std::sin(phi)}; }

}  // namespace

Mesh PrimitiveMeshes::Create(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Cube: return Box();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  return Box();
}

Mesh PrimitiveMeshes::Box(Vector3 size) {
  const Vector3 h = size * 0.5f;
  Builder b;
  b.Face({h.x, 0, 0}, Vector3::right(), Vector3::up(), h.z, h.y);
  b.Face({-h.x, 0, 0}, Vector3::left(), Vector3::up(), h.z, h.y);
  b.Face({0, h.y, 0}, Vector3::up(), Vector3::forward(), h.x, h.z);
  b.Face({0, -h.y, 0}, Vector3::down(), Vector3::forward(), h.x, h.z);
  b.Face({0, 0, h.z}, Vector3::forward(), Vector3::up(), h.x, h.y);
  b.Face({0, 0, -h.z}, Vector3::back(), Vector3::up(), h.x, h.y);
  return b.Finish("Cube");
}

Mesh PrimitiveMeshes::Sphere(float radius, int longitude, int latitude) {
  longitude = AtLeast(longitude, 3, "Sphere", "longitude");
  latitude = AtLeast(latitude, 2, "Sphere", "latitude");
  Builder b;
  for (int j = 0; j <= latitude; ++j) {
    const float theta = Mathf::PI * static_cast<float>(j) / static_cast<float>(latitude);  // from the south pole
    const float y = -std::cos(theta), ring = std::sin(theta);
    for (int i = 0; i <= longitude; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(longitude);
      const Vector3 n = RingDirection(u * 2.0f * Mathf::PI) * ring + Vector3(0, y, 0);
      b.Add(n * radius, n, {u, static_cast<float>(j) / static_cast<float>(latitude)});
    }
  }
  b.Bands(0, latitude + 1, longitude, true, true);
  return b.Finish("Sphere");
}

Mesh PrimitiveMeshes::Capsule(float radius, float height, int segments, int capRings) {
  segments = AtLeast(segments, 3, "Capsule", "segments");
  capRings = AtLeast(capRings, 1, "Capsule", "capRings");
  const float halfStraight = std::max(height * 0.5f - radius, 0.0f);
  const float total = 2.0f * (halfStraight + radius);
  Builder b;
  // Bottom half sphere from the pole to the equator, then the top half from the equator up;
  // the two equator rings bound the straight part.
  for (int half = 0; half < 2; ++half) {
    const float offset = half == 0 ? -halfStraight : halfStraight;
    for (int j = 0; j <= capRings; ++j) {
      const float theta = Mathf::PI * 0.5f * (static_cast<float>(j) / static_cast<float>(capRings) + half);
      const float y = -std::cos(theta), ring = std::sin(theta);
      for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 n = RingDirection(u * 2.0f * Mathf::PI) * ring + Vector3(0, y, 0);
        const Vector3 p = n * radius + Vector3(0, offset, 0);
        b.Add(p, n, {u, total > 0 ? (p.y + total * 0.5f) / total : 0.5f});
      }
    }
  }
  const int stride = segments + 1;
  b.Bands(0, capRings + 1, segments, true, false);
  if (halfStraight > 0) b.Bands(capRings * stride, 2, segments, false, false);
  b.Bands((capRings + 1) * stride, capRings + 1, segments, false, true);
  return b.Finish("Capsule");
}

Mesh PrimitiveMeshes::Cylinder(float radius, float height, int segments) {
  segments = AtLeast(segments, 3, "Cylinder", "segments");
  const float h = height * 0.5f;
  Builder b;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i <= segments; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const Vector3 n = RingDirection(u * 2.0f * Mathf::PI);
      b.Add(n * radius + Vector3(0, j == 0 ? -h : h, 0), n, {u, static_cast<float>(j)});
    }
  }
  b.Bands(0, 2, segments, false, false);
  // Caps: seen from above the ring runs anticlockwise, so the top cap takes (centre, i + 1, i).
  for (int cap = 0; cap < 2; ++cap) {
    const Vector3 n = cap == 0 ? Vector3::down() : Vector3::up();
    const int center = b.Add(n * h, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const Vector3 d = RingDirection(static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Mathf::PI);
      b.Add(d * radius + n * h, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
      const int p = center + 1 + i;
      if (cap == 0) b.Tri(center, p, p + 1);
      else b.Tri(center, p + 1, p);
    }
  }
  return b.Finish("Cylinder");
}

Mesh PrimitiveMeshes::Plane(float size, int segments) {
  segments = AtLeast(segments, 1, "Plane", "segments");
  Builder b;
  // Rows along +Z are the rings here: seen from above (up = +Z), +X runs left to right.
  for (int j = 0; j <= segments; ++j) {
    for (int i = 0; i <= segments; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const float v = static_cast<float>(j) / static_cast<float>(segments);
      b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vector3::up(), {u, v});
    }
  }
  b.Bands(0, segments + 1, segments, false, false);
  return b.Finish("Plane");
}

Mesh PrimitiveMeshes::Quad(float size) {
  Builder b;
  b.Face(Vector3::zero(), Vector3::back(), Vector3::up(), size * 0.5f, size * 0.5f);
  return b.Finish("Quad");
}

}  // namespace engine
