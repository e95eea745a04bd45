// Meshes: primitive shapes, channel validation, recomputed normals and bounds, the version.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/quiet_log.h"

using namespace engine;

namespace {

// Verifies mesh data from two sides: generated primitives are checked against expected counts,
// sizes and volumes, and hand-built meshes exercise the setters, recalculation and the version.
// The geometric checks share one convention, clockwise winding seen from the front, under which
// the cross product of a triangle's first two edges points out of its face; the helpers here build
// on it. Each primitive case runs through both parameterised tests, which build the mesh anew. The
// setters are order-dependent: vertices go in before the triangles and channels that are checked
// against them.
Vector3 FaceNormal(const Mesh& m, size_t t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  return Vector3::Cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// Signed volume by the divergence theorem: the true volume when every face points outward,
// negative or wrong when faces are flipped or missing.
float SignedVolume(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  double sum = 0;
  // Each term is six times the signed volume of the tetrahedron formed by the triangle and the
  // origin, hence the division by 6 at the end.
  for (size_t t = 0; t < i.size(); t += 3) sum += Vector3::Dot(v[i[t]], Vector3::Cross(v[i[t + 1]], v[i[t + 2]]));
  return static_cast<float>(sum / 6.0);
}

void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// One row of the primitive table. A volume of 0 also switches off the outward-facing checks, which
// make no sense for a flat sheet. The centre comes last with a default so that only a shape whose
// bounds are off the origin has to give it.
struct PrimitiveCase {
  const char* name;
  std::function<Mesh()> make;
  int vertices;
  int indices;
  Vector3 size;
  float volume;  // 0 for the open shapes
  Vector3 center = Vector3::zero();
};

class PrimitiveShapes : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveShapes, CountsBoundsAndChannels) {
  const PrimitiveCase& c = GetParam();
  const Mesh m = c.make();
  EXPECT_EQ(m.name, c.name);
  EXPECT_EQ(m.vertexCount(), c.vertices);
  EXPECT_EQ(static_cast<int>(m.triangles().size()), c.indices);
  EXPECT_EQ(m.normals().size(), m.vertices().size());
  EXPECT_EQ(m.uv().size(), m.vertices().size());
  ExpectVector(m.bounds().center, c.center);
  ExpectVector(m.bounds().size(), c.size);
  for (const Vector3& n : m.normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
  for (const Vector2& t : m.uv()) {
    EXPECT_GE(t.x, 0.0f); EXPECT_LE(t.x, 1.0f);
    EXPECT_GE(t.y, 0.0f); EXPECT_LE(t.y, 1.0f);
  }
}

// Checks winding and normals against each other and then, for closed shapes, against the origin.
// Comparing directions with positions works because those shapes are convex and contain the
// origin; an off-centre or concave shape would need another test.
TEST_P(PrimitiveShapes, FacesAndNormalsPointOutward) {
  const PrimitiveCase& c = GetParam();
  const Mesh m = c.make();
  const auto& idx = m.triangles();
  const auto& v = m.vertices();
  const auto& n = m.normals();
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vector3 face = FaceNormal(m, t);
    // A zero cross product means the corners coincide or lie on one line, so there is no direction
    // left to compare.
    ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << t / 3;
    // The stored normals agree with the clockwise winding of every triangle.
    for (int k = 0; k < 3; ++k) EXPECT_GT(Vector3::Dot(face, n[idx[t + k]]), 0.0f) << "triangle " << t / 3;
    if (c.volume > 0) {
      const Vector3 centroid = (v[idx[t]] + v[idx[t + 1]] + v[idx[t + 2]]) / 3.0f;
      EXPECT_GT(Vector3::Dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inward";
    }
  }
  if (c.volume > 0) {
    for (size_t i = 0; i < v.size(); ++i) EXPECT_GT(Vector3::Dot(n[i], v[i]), 0.0f) << "vertex " << i;
    // Flat facets cut inside a curved surface, so round shapes enclose slightly less than the
    // formula gives; 4% allows for that.
    EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * 0.04f);
  }
}

// The default sphere has 24 x 16 segments: 25 x 17 vertices, since the seam column is doubled, and
// 24 * 15 * 2 = 720 triangles, since the pole rows have one per segment. At 3 x 2 its equator is a
// triangle reaching from x = -0.5 to 1, hence the centre 0.25. The default capsule has 768
// triangles, and the second, with no straight part, loses the 48 of the wall. The cylinder has 50
// side and 52 cap vertices. The plane's 11 x 11 vertices make 100 squares, thus 600 indices.
INSTANTIATE_TEST_SUITE_P(
    Render, PrimitiveShapes,
    testing::Values(
        PrimitiveCase{"Cube", [] { return PrimitiveMeshes::Create(PrimitiveType::Cube); }, 24, 36, {1, 1, 1}, 1.0f},
        PrimitiveCase{"Cube", [] { return PrimitiveMeshes::Box({2, 3, 4}); }, 24, 36, {2, 3, 4}, 24.0f},
        PrimitiveCase{"Sphere", [] { return PrimitiveMeshes::Create(PrimitiveType::Sphere); }, 25 * 17, 720 * 3,
                      {1, 1, 1}, 4.0f / 3.0f * Mathf::PI * 0.125f},
        PrimitiveCase{"Sphere", [] { return PrimitiveMeshes::Sphere(1.0f, 3, 2); }, 4 * 3, 3 * 2 * 3,
                      {1.5f, 2, 1.7320508f}, 0.8660254f, {0.25f, 0, 0}},
        PrimitiveCase{"Capsule", [] { return PrimitiveMeshes::Create(PrimitiveType::Capsule); }, 2 * 9 * 25,
                      768 * 3, {1, 2, 1}, Mathf::PI * 0.25f + 4.0f / 3.0f * Mathf::PI * 0.125f},
        PrimitiveCase{"Capsule", [] { return PrimitiveMeshes::Capsule(0.5f, 0.5f, 24, 8); }, 2 * 9 * 25, 720 * 3,
                      {1, 1, 1}, 4.0f / 3.0f * Mathf::PI * 0.125f},
        PrimitiveCase{"Cylinder", [] { return PrimitiveMeshes::Create(PrimitiveType::Cylinder); }, 50 + 52,
                      96 * 3, {1, 2, 1}, Mathf::PI * 0.25f * 2.0f},
        PrimitiveCase{"Plane", [] { return PrimitiveMeshes::Create(PrimitiveType::Plane); }, 121, 600, {10, 0, 10},
                      0.0f},
        PrimitiveCase{"Quad", [] { return PrimitiveMeshes::Create(PrimitiveType::Quad); }, 4, 6, {1, 1, 0}, 0.0f}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) {
      // Some shapes appear twice, and googletest requires unique names, so the index is added.
      return std::string(info.param.name) + std::to_string(info.index);
    });

TEST(Primitives, OpenShapesFaceTheirDocumentedSide) {
  // The plane faces up; the quad faces -Z, towards a camera looking along +Z.
  for (auto [mesh, facing] : {std::pair{PrimitiveMeshes::Plane(), Vector3::up()},
                              std::pair{PrimitiveMeshes::Quad(), Vector3::back()}}) {
    // Face normals have a length that depends on the triangle's area, so they are normalised
    // before the comparison.
    for (size_t t = 0; t < mesh.triangles().size(); t += 3) ExpectVector(FaceNormal(mesh, t).normalized(), facing);
    for (const Vector3& n : mesh.normals()) ExpectVector(n, facing);
  }
}

TEST(Primitives, SegmentCountsBelowTheMinimumAreRaisedWithAnError) {
  QuietLog q;
  // Longitude 1 becomes 3 and latitude 0 becomes 2, which gives (3 + 1) * (2 + 1) = 12 vertices.
  const Mesh sphere = PrimitiveMeshes::Sphere(0.5f, 1, 0);
  EXPECT_EQ(sphere.vertexCount(), 4 * 3);  // raised to 3 x 2
  EXPECT_TRUE(q.Error("longitude 1"));
  EXPECT_TRUE(q.Error("latitude 0"));
  // Zero segments become one, a single square with four corners.
  EXPECT_EQ(PrimitiveMeshes::Plane(10, 0).vertexCount(), 4);
}

TEST(Mesh, RecalculateNormalsFollowsTheClockwiseWindingAndWeighsByArea) {
  // Seen from above (+Y), 0 -> 1 -> 2 runs clockwise, so the normal is +Y.
  Mesh m("fan");
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
  m.RecalculateNormals();
  for (const Vector3& n : m.normals()) ExpectVector(n, Vector3::up());

  // A vertex shared by a big face looking up and a small one looking along -Z leans up.
  Mesh shared("shared");
  ASSERT_TRUE(shared.SetVertices({{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  ASSERT_TRUE(shared.SetTriangles({0, 1, 2, 0, 3, 4}));
  shared.RecalculateNormals();
  const Vector3 n0 = shared.normals()[0];
  // The big face contributes (0, 16, 0) and the small one (0, 0, -1). Their sum, normalised, is
  // about (0, 0.998, -0.062); averaging unit normals would give a y of only 0.707.
  EXPECT_GT(n0.y, 0.9f);
  EXPECT_LT(n0.z, 0.0f);
  EXPECT_NEAR(n0.magnitude(), 1.0f, 1e-5f);
  // Vertex 3 belongs to the small face alone and takes its direction unmixed.
  ExpectVector(shared.normals()[3], Vector3::back());
}

TEST(Mesh, RecalculateNormalsReproducesTheBoxNormals) {
  Mesh box = PrimitiveMeshes::Box();
  // Held as a copy, because recalculating overwrites the normals. The box gives every face its own
  // four vertices, so nothing is averaged across an edge and the same normals must come back.
  const std::vector<Vector3> authored = box.normals();
  box.RecalculateNormals();
  for (size_t i = 0; i < authored.size(); ++i) ExpectVector(box.normals()[i], authored[i]);
}

TEST(Mesh, ConeFanOfTwoRaysIsOneTriangleFacingUp) {
  // Rays at -0.5 and +0.5 degrees, length 3, in the object's horizontal plane.
  const float a = 0.5f * Mathf::Deg2Rad;
  Mesh m("Field Of View Mesh");
  m.MarkDynamic();
  // The left ray precedes the right one, which makes the triangle clockwise from above; swapping
  // them would turn the normal down. The outer points lie at x = -0.026 and 0.026, with z just
  // under 3.
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {-3 * std::sin(a), 0, 3 * std::cos(a)}, {3 * std::sin(a), 0, 3 * std::cos(a)}}));
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
  ASSERT_TRUE(m.SetUVs({{0.5f, 0.5f}, {0.5f, 1.0f}, {0.5f, 1.0f}}));
  m.RecalculateBounds();
  m.RecalculateNormals();
  EXPECT_TRUE(m.isDynamic());
  for (const Vector3& n : m.normals()) ExpectVector(n, Vector3::up());
  // The apex at the origin sets the smallest z, and the flat fan has no height.
  ExpectVector(m.bounds().min(), {-3 * std::sin(a), 0, 0});
  ExpectVector(m.bounds().max(), {3 * std::sin(a), 0, 3 * std::cos(a)});
}

TEST(Mesh, BoundsFollowTheVertices) {
  Mesh m;
  ASSERT_TRUE(m.SetVertices({{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}}));
  // Vertices alone do not move the bounds; setting triangles or recalculating does.
  ExpectVector(m.bounds().size(), Vector3::zero());
  // The box runs from the smallest to the largest value on each axis: x from -1 to 4, y from -2 to
  // 5, z from 0 to 3.
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
  ExpectVector(m.bounds().min(), {-1, -2, 0});
  ExpectVector(m.bounds().max(), {4, 5, 3});
  // The triangles must go first, since a single vertex would leave their indices dangling and
  // SetVertices would refuse it. Passing false keeps the old bounds, which therefore stay stale
  // until RecalculateBounds.
  ASSERT_TRUE(m.SetTriangles({}, false));
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}}));
  ExpectVector(m.bounds().max(), {4, 5, 3});
  m.RecalculateBounds();
  ExpectVector(m.bounds().max(), Vector3::zero());
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  ExpectVector(m.bounds().extents, Vector3::zero());
}

TEST(Mesh, BadDataIsRejectedWithAnErrorAndLeavesTheMeshUnchanged) {
  struct Case {
    const char* what;
    std::function<bool(Mesh&)> change;
    const char* error;
  };
  // Every change is applied to a valid mesh of three vertices and one triangle, so exactly one
  // rule is broken at a time. Index 3 is the first one past the end, and two vertices are too few
  // because the triangle still uses vertex 2.
  const Case cases[] = {
      {"indices not in threes", [](Mesh& m) { return m.SetTriangles({0, 1}); }, "not a multiple of 3"},
      {"index past the vertices", [](Mesh& m) { return m.SetTriangles({0, 1, 3}); }, "index 3 at position 2"},
      {"negative index", [](Mesh& m) { return m.SetTriangles({0, -1, 2}); }, "index -1"},
      {"fewer vertices than referenced", [](Mesh& m) { return m.SetVertices({{0, 0, 0}, {1, 0, 0}}); },
       "reference vertex 2"},
      {"uv count", [](Mesh& m) { return m.SetUVs({{0, 0}}); }, "SetUVs got 1 values for 3 vertices"},
      {"normal count", [](Mesh& m) { return m.SetNormals({{0, 1, 0}, {0, 1, 0}}); }, "SetNormals got 2"},
      {"colour count", [](Mesh& m) { return m.SetColors({Color::red()}); }, "SetColors got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Log and mesh are new for each case, so a message left by an earlier one cannot satisfy the
    // checks.
    QuietLog q;
    Mesh m("broken");
    ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
    const uint64_t version = m.version();
    EXPECT_FALSE(c.change(m));
    EXPECT_TRUE(q.Error("Mesh 'broken'"));
    EXPECT_TRUE(q.Error(c.error)) << (q.log.lines().empty() ? "" : q.log.lines().back().text);
    // The unchanged version shows that a refused change is not mistaken for new data.
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(m.uv().empty());
  }
}

TEST(Mesh, ANewVertexCountResizesThePresentChannels) {
  Mesh m;
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {1, 0, 0}}));
  ASSERT_TRUE(m.SetUVs({{0, 0}, {1, 0}}));
  // Growing from two to three vertices keeps the first two UVs and adds a third, while channels
  // that were never set stay empty rather than being filled.
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  ASSERT_EQ(m.uv().size(), 3u);
  EXPECT_EQ(m.uv()[1], Vector2(1, 0));
  EXPECT_TRUE(m.normals().empty());
  EXPECT_TRUE(m.colors().empty());
  // An empty channel removes it.
  ASSERT_TRUE(m.SetUVs({}));
  EXPECT_TRUE(m.uv().empty());
}

TEST(Mesh, VersionMovesWithEveryChangeSoUploadsCanBeSkipped) {
  Mesh m;
  uint64_t last = m.version();
  // Also stores the version it has just seen, so each call covers only what happened since the
  // previous one; that is why calling it twice in a row gives false.
  auto changed = [&] { const bool moved = m.version() != last; last = m.version(); return moved; };
  m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  EXPECT_TRUE(changed());
  m.SetTriangles({0, 1, 2});
  EXPECT_TRUE(changed());
  m.SetUVs({{0, 0}, {0, 1}, {1, 0}});
  EXPECT_TRUE(changed());
  m.RecalculateNormals();
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed());  // reading does not move it
  // A copy carries the version along with the data, so equal numbers go with equal content here.
  const Mesh copy = m;
  EXPECT_EQ(copy.version(), m.version());
  m.Clear();
  EXPECT_TRUE(changed());
}
