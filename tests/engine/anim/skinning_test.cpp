// Baking a skinned mesh's current pose: weighted vertices and normals follow their bones, the
// result is relative to the renderer, and a broken skin bakes rigidly with an error.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/skinning.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A two-bone stick: the root bone at the origin, the tip bone one unit up. Vertex 0 follows the
// root, 1 the tip, 2 sits at the joint half on each, 3 is half way up the tip bone, split 25/75.
struct SkinFixture : ::testing::Test {
  Engine engine;
  LogCapture log;
  GameObject* model = nullptr;
  Transform* rootBone = nullptr;
  Transform* tipBone = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
  SkinWeights* skin = nullptr;
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("stick");
  Mesh baked;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    model = GameObject::Create("Model");
    model->transform()->SetPosition({10, 0, 0});
    rootBone = GameObject::Create("Root", model->transform())->transform();
    tipBone = GameObject::Create("Tip", rootBone)->transform();
    tipBone->SetLocalPosition({0, 1, 0});
    mesh->SetVertices({{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {0, 1, 0}, {0, 1.5f, 0}});
    mesh->SetTriangles({0, 1, 2, 1, 3, 2});
    mesh->SetNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    renderer = model->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->bones = {rootBone, tipBone};
    renderer->rootBone = rootBone;
    skin = model->AddComponent<SkinWeights>();
    BoneWeight w0, w1, w2, w3;
    w0.boneIndex0 = 0, w0.weight0 = 1;
    w1.boneIndex0 = 1, w1.weight0 = 1;
    w2.boneIndex0 = 0, w2.weight0 = 0.5f, w2.boneIndex1 = 1, w2.weight1 = 0.5f;
    w3.boneIndex0 = 0, w3.weight0 = 1, w3.boneIndex1 = 1, w3.weight1 = 3;  // normalised to 25/75
    skin->boneWeights = {w0, w1, w2, w3};
    skin->ComputeBindPoses();
  }
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  const std::vector<Vector3>& V() const { return baked.vertices(); }
  const std::vector<Vector3>& N() const { return baked.normals(); }
};
}  // namespace

TEST_F(SkinFixture, TheBindPoseBakesToTheMeshAsAuthoredWithItsOtherChannels) {
  ASSERT_TRUE(BakeMesh(*renderer, baked));
  ASSERT_EQ(baked.vertexCount(), 4);
  for (size_t i = 0; i < 4; ++i) {
    ExpectNear(V()[i], mesh->vertices()[i]);
    ExpectNear(N()[i], mesh->normals()[i]);
  }
  EXPECT_EQ(baked.triangles(), mesh->triangles());
  EXPECT_EQ(baked.uv().size(), 4u);
  ExpectNear(baked.bounds().max(), {0.5f, 1.5f, 0});
}

TEST_F(SkinFixture, VerticesAndNormalsFollowTheirBonesByWeight) {
  // Tip bent 90 degrees about Z: its +Y becomes -X, +X becomes +Y.
  tipBone->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  ASSERT_TRUE(BakeMesh(*renderer, baked));
  ExpectNear(V()[0], {0.5f, 0.5f, 0});
  ExpectNear(N()[0], {1, 0, 0});
  ExpectNear(V()[1], {-0.5f, 1.5f, 0});
  ExpectNear(N()[1], {0, 1, 0});
  ExpectNear(V()[2], {0, 1, 0});                      // the joint does not move
  ExpectNear(N()[2], Vector3(1, 1, 0).normalized());  // halfway between the two
  ExpectNear(V()[3], Vector3(0, 1.5f, 0) * 0.25f + Vector3(-0.5f, 1, 0) * 0.75f);
}

TEST_F(SkinFixture, TheBakeIsRelativeToTheRendererWithOrWithoutItsScale) {
  tipBone->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  BakeMesh(*renderer, baked);
  std::vector<Vector3> before = V();
  // Moving and turning the whole model changes nothing in renderer space.
  model->transform()->SetPositionAndRotation({-3, 2, 7}, Quaternion::Euler(0, 45, 0));
  BakeMesh(*renderer, baked);
  for (size_t i = 0; i < before.size(); ++i) ExpectNear(V()[i], before[i], 1e-4f);
  // A scaled model: world-sized without useScale, local-sized with it.
  model->transform()->SetLocalScale({2, 2, 2});
  BakeMesh(*renderer, baked, false);
  ExpectNear(V()[1], before[1] * 2.0f, 1e-4f);
  BakeMesh(*renderer, baked, true);
  ExpectNear(V()[1], before[1], 1e-4f);
}

TEST_F(SkinFixture, AnAnimatorPoseIsWhatGetsBaked) {
  std::string text = R"({"clips": [{"name": "Bend", "length": 1, "curves": [
      {"path": "Root/Tip", "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 90]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "Default", "clip": "Bend"}]}]})";
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "bend.json"));
  animator->speed = 0;
  // As the baker does: play at a normalised time, let a frame pass, bake.
  animator->Play("Default", 0, 1.0f);
  engine.Frame(1.0f / 60);
  ASSERT_TRUE(BakeMesh(*renderer, baked));
  ExpectNear(V()[1], {-0.5f, 1.5f, 0});
  animator->Play("Default", 0, 0.0f);
  engine.Frame(1.0f / 60);
  BakeMesh(*renderer, baked);
  ExpectNear(V()[1], {0.5f, 1.5f, 0});
}

TEST_F(SkinFixture, WithoutWeightsTheMeshBakesRigidlyAsItIsDrawn) {
  Object::DestroyImmediate(skin);
  tipBone->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_TRUE(BakeMesh(*renderer, baked));
  ExpectNear(V()[1], {0.5f, 1.5f, 0});
}

TEST_F(SkinFixture, ABrokenSkinBakesRigidlyWithAnError) {
  struct Case {
    const char* what;
    void (*breakIt)(SkinWeights&, SkinnedMeshRenderer&);
  };
  const Case cases[] = {
      {"weights short", [](SkinWeights& s, SkinnedMeshRenderer&) { s.boneWeights.pop_back(); }},
      {"a bone without a bind pose", [](SkinWeights&, SkinnedMeshRenderer& r) { r.bones.push_back(nullptr); }},
  };
  tipBone->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    auto weights = skin->boneWeights;
    auto bones = renderer->bones;
    c.breakIt(*skin, *renderer);
    EXPECT_FALSE(BakeMesh(*renderer, baked));
    ExpectNear(V()[1], {0.5f, 1.5f, 0});
    EXPECT_TRUE(log.Contains("the skin of mesh 'stick' does not match it", LogLevel::Error));
    skin->boneWeights = weights;
    renderer->bones = bones;
  }
  // A bone index out of range, or a destroyed bone, keeps that influence at the bind pose.
  log.Clear();
  skin->boneWeights[1].boneIndex0 = 7;
  EXPECT_TRUE(BakeMesh(*renderer, baked));
  ExpectNear(V()[1], {0.5f, 1.5f, 0});
  EXPECT_TRUE(log.Contains("bone index outside its 2 bones", LogLevel::Error));
  skin->boneWeights[1].boneIndex0 = 1;
  Object::DestroyImmediate(tipBone->gameObject());
  EXPECT_TRUE(BakeMesh(*renderer, baked));
  ExpectNear(V()[1], {0.5f, 1.5f, 0});
  renderer->SetSharedMesh(nullptr);
  EXPECT_FALSE(BakeMesh(*renderer, baked));
  EXPECT_EQ(baked.vertexCount(), 0);
}
