// The animation texture baker: texture sizes, buffer and dispatch figures for the documented
// examples, the names of a controller's textures, the clips it refuses, and the baked positions
// of the player rig's clip against the rig's own pose within half-float precision.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/skinning.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "samples/animator_texture_baker.h"
#include "samples/baker_scene.h"

using namespace engine;

namespace {

// A controller of three clips of the given length with the one state the baker plays.
std::shared_ptr<AnimatorController> Controller(float a, float b, float c) {
  std::string clips;
  int i = 0;
  for (float len : {a, b, c}) {
    if (i) clips += ",";
    clips += "{\"name\": \"Clip" + std::to_string(i++) + "\", \"length\": " + std::to_string(len) +
             ", \"curves\": [{\"path\": \"\", \"position\": [{\"t\": 0, \"v\": [0, 0, 0]}]}]}";
  }
  std::string text = "{\"name\": \"Three\", \"parameters\": [], \"clips\": [" + clips +
                     "], \"layers\": [{\"name\": \"Base Layer\", \"defaultState\": \"Default\", \"states\": "
                     "[{\"name\": \"Default\", \"clip\": \"Clip0\"}], \"transitions\": []}]}";
  return AnimatorController::Parse(text, "three.json");
}

// An object with `vertices` vertices in one rigid skinned mesh and the baker.
AnimatorTextureBaker* Figure(int vertices, std::shared_ptr<const AnimatorController> controller) {
  GameObject* g = GameObject::Create("Blob");
  g->SetActive(false);
  auto mesh = std::make_shared<Mesh>("Blob");
  std::vector<Vector3> v;
  for (int i = 0; i < vertices; ++i) v.emplace_back(static_cast<float>(i % 10) * 0.1f, static_cast<float>(i / 10) * 0.01f, 0);
  mesh->SetVertices(std::move(v));
  g->AddComponent<SkinnedMeshRenderer>()->SetSharedMesh(mesh);
  g->AddComponent<Animator>()->SetRuntimeAnimatorController(std::move(controller));
  auto* baker = g->AddComponent<AnimatorTextureBaker>();
  baker->infoTextGen = InfoTextGenShader();
  g->SetActive(true);
  return baker;
}

void RunUntilDone(Engine& e, AnimatorTextureBaker* b) {
  for (int i = 0; i < 400 && !b->finished(); ++i) e.Frame(1.0f / 60.0f);
}

}  // namespace

TEST(AnimatorTextureBaker, FiguresOfTheDocumentedExamples) {
  struct Case { float length; int frames; };
  for (Case c : {Case{0.5f, 16}, Case{1.0f, 32}, Case{0.4f, 8}, Case{0.05f, 1}, Case{0.04f, 0}})
    EXPECT_EQ(AnimatorTextureBaker::FramesFor(c.length), c.frames) << c.length;
  EXPECT_EQ(AnimatorTextureBaker::TextureWidthFor(1000), 1024);
  EXPECT_EQ(AnimatorTextureBaker::TextureWidthFor(1024), 1024);
  // The extra group is added even when the division has no remainder.
  EXPECT_EQ(AnimatorTextureBaker::ThreadGroupsFor(1024, 16, {8, 8, 1}), (uint3{129, 3, 1}));
}

TEST(AnimatorTextureBaker, ThreeClipsGiveSixNamedTexturesAndReleasedBuffers) {
  Engine e;
  AnimatorTextureBaker* baker = Figure(1000, Controller(0.5f, 0.5f, 0.5f));
  RunUntilDone(e, baker);
  ASSERT_TRUE(baker->finished());
  ASSERT_EQ(baker->bakedClips().size(), 3u);
  int i = 0;
  for (const auto& c : baker->bakedClips()) {
    const std::string clip = "Clip" + std::to_string(i++);
    EXPECT_EQ(c.position->name, "Blob." + clip + ".posText");
    EXPECT_EQ(c.normal->name, "Blob." + clip + ".normText");
    EXPECT_EQ(c.position->width(), 1024);
    EXPECT_EQ(c.position->height(), 16);
    EXPECT_EQ(c.normal->width(), 1024);
    EXPECT_EQ(c.position->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_TRUE(c.position->enableRandomWrite());
    EXPECT_EQ(c.bufferCount, 16000);
    EXPECT_TRUE(c.bufferReleased);
    EXPECT_EQ(c.threadGroups, (uint3{126, 3, 1}));
    // Texels past the vertices stay clear: the kernel checks its bounds.
    EXPECT_EQ(c.position->ReadTexel(1010, 3), Color::clear());
    EXPECT_EQ(c.position->ReadTexel(999, 15).a, 1.0f);
  }
  EXPECT_EQ(baker->gameObject()->GetComponent<Animator>()->speed, 0.0f);
}

TEST(AnimatorTextureBaker, RefusesWhatItCannotBake) {
  Engine e;
  LogCapture log;
  // A clip below one sample is skipped; the others are baked.
  AnimatorTextureBaker* baker = Figure(8, Controller(0.02f, 0.5f, 0.3f));
  RunUntilDone(e, baker);
  ASSERT_EQ(baker->bakedClips().size(), 2u);
  EXPECT_EQ(baker->bakedClips()[0].clipName, "Clip1");
  EXPECT_TRUE(log.Contains("shorter than 0.05 s"));
  // No vertices, or no skinned mesh renderer at all: a message, nothing baked.
  AnimatorTextureBaker* empty = Figure(0, Controller(0.5f, 0.5f, 0.5f));
  GameObject* bare = GameObject::Create("Bare");
  auto* lone = bare->AddComponent<AnimatorTextureBaker>();
  RunUntilDone(e, empty);
  RunUntilDone(e, lone);
  EXPECT_TRUE(empty->finished() && empty->bakedClips().empty());
  EXPECT_TRUE(lone->finished() && lone->bakedClips().empty());
  EXPECT_TRUE(log.Contains("no vertices"));
  EXPECT_TRUE(log.Contains("needs an animator"));
}

TEST(AnimatorTextureBaker, BakedPositionsMatchTheRigsPoseWithinHalfPrecision) {
  Engine e;
  GameObject* figure = samples::BuildBakerFigure();
  figure->SetActive(true);
  auto* baker = figure->GetComponent<AnimatorTextureBaker>();
  RunUntilDone(e, baker);
  ASSERT_TRUE(baker->finished());
  // Every clip of the player's controller, each baked from the state "Default".
  const auto& clips = AnimatorController::Load("Player")->animationClips();
  ASSERT_EQ(baker->bakedClips().size(), clips.size());
  EXPECT_EQ(baker->bakedClips()[0].position->name, "PlayerBake." + clips[0]->name + ".posText");

  const auto& baked = baker->bakedClips()[1];  // "Run": 8 frames
  auto* animator = figure->GetComponent<Animator>();
  auto* skin = figure->GetComponentInChildren<SkinnedMeshRenderer>();
  auto* weights = skin->GetComponent<SkinWeights>();
  const Mesh& rest = *skin->sharedMesh();
  for (int frame : {0, baked.frames / 2, baked.frames - 1}) {
    SCOPED_TRACE(frame);
    animator->Play("Default", 0, static_cast<float>(frame) / static_cast<float>(baked.frames));
    e.Frame(1.0f / 60.0f);
    // The rig's own pose: each vertex through its one bone, in the renderer's frame.
    const Matrix4x4 toRenderer = skin->transform()->worldToLocalMatrix();
    for (int v = 0; v < rest.vertexCount(); v += 5) {
      const int bone = weights->boneWeights[static_cast<size_t>(v)].boneIndex0;
      const Vector3 world = skin->bones[static_cast<size_t>(bone)]->localToWorldMatrix().MultiplyPoint3x4(
          weights->bindposes[static_cast<size_t>(bone)].MultiplyPoint3x4(rest.vertices()[static_cast<size_t>(v)]));
      const Vector3 want = toRenderer.MultiplyPoint3x4(world);
      const Color got = baked.position->ReadTexel(v, frame);
      for (auto [g, w] : {std::pair{got.r, want.x}, std::pair{got.g, want.y}, std::pair{got.b, want.z}})
        EXPECT_NEAR(g, w, std::max(1e-3f, std::fabs(w) * 1e-3f)) << "vertex " << v;
    }
  }
  EXPECT_EQ(baker->path, "Assets/AnimationBaking/Material/Player");
  // A readable half-float copy through the active render target, which is reset afterwards.
  auto copy = AnimatorTextureBaker::Convert(*baked.position);
  EXPECT_EQ(copy->width(), baked.position->width());
  EXPECT_EQ(copy->height(), baked.frames);
  EXPECT_EQ(copy->format(), TextureFormat::RGBAHalf);
  EXPECT_EQ(copy->GetPixel(50, 3), baked.position->ReadTexel(50, 3));
  EXPECT_EQ(RenderTexture::active(), nullptr);
  // The poses differ from frame to frame: the right arm (vertices 48 to 71) swings.
  EXPECT_NE(baked.position->ReadTexel(50, 0), baked.position->ReadTexel(50, baked.frames / 2));
}
