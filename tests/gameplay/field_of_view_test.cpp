// The view cone: its fan of rays, the walk through obstacles and the layer table, the edge
// refinement, the tracking with its events and front, the mesh, and the faults it must survive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/vistrel/field_of_view.h"

using namespace engine;
using Vistrel::FieldOfView;
using Rules = FieldOfView::VisibilityRules;
using Skin = FieldOfView::SkinMode;

namespace {

constexpr int kTargetLayer = 10;
constexpr float kFps60 = 1.0f / 60.0f;

struct ConeTest : ::testing::Test {
  Engine engine;
  GameObject* owner = nullptr;
  FieldOfView* cone = nullptr;

  void SetUp() override {
    owner = GameObject::Create("Guard");
    owner->transform()->SetPosition({0, 1, 0});
    cone = MakeCone(owner->transform());
  }
  static FieldOfView* MakeCone(Transform* parent) {
    GameObject* g = GameObject::Create("Cone", parent);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    auto* c = g->AddComponent<FieldOfView>();
    c->SetupDefaultSettings();
    c->SetupDefaultSkinMaterial();
    c->SetTargetsLayer(1u << kTargetLayer);
    return c;
  }
  // A wall across the cone's forward axis whose near face is at distance `z` from the cone.
  GameObject* Wall(float z, int layer = 0, float x = 0, float width = 10) {
    GameObject* g = GameObject::Create("Wall");
    g->layer = layer;
    g->transform()->SetPosition({x, 1, z + 0.05f});
    g->AddComponent<BoxCollider>()->SetSize({width, 2, 0.1f});
    return g;
  }
  GameObject* Target(const std::string& name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->layer = kTargetLayer;
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>()->SetSize({0.2f, 2, 0.2f});
    return g;
  }
  std::vector<float> MainAngles(int angle, float resolution) {
    cone->SetViewAngle(angle);
    cone->SetViewResolution(resolution);
    std::vector<float> out;
    for (auto& r : cone->CastFieldOfView()) out.push_back(r.Angle);
    return out;
  }
  Material* Skin() { return cone->GetComponent<MeshRenderer>()->material().get(); }
};

bool Listed(const FieldOfView::RayCastResult& r, const GameObject* g) {
  for (auto& [t, d] : r.DiscoveredTargets)
    if (t.get() == g) return true;
  return false;
}

}  // namespace

TEST_F(ConeTest, SettersClampAngleResolutionAndAccuracyButNotTheTimes) {
  struct Case { int angle; float res; int acc; int wantAngle; float wantRes; int wantAcc; };
  for (Case c : {Case{0, 0.1f, 1, 1, 0.5f, 2}, Case{400, 3.0f, 11, 360, 2.0f, 10}, Case{90, 1.0f, 5, 90, 1.0f, 5}}) {
    cone->SetViewAngle(c.angle);
    cone->SetViewResolution(c.res);
    cone->SetCurveAccuracy(c.acc);
    EXPECT_EQ(cone->ViewAngle(), c.wantAngle);
    EXPECT_FLOAT_EQ(cone->ViewResolution(), c.wantRes);
    EXPECT_EQ(cone->CurveAccuracy(), c.wantAcc);
  }
  cone->SetViewRadius(-1);
  cone->SetDetectionTime(-2);
  EXPECT_FLOAT_EQ(cone->ViewRadius(), -1);
  EXPECT_FLOAT_EQ(cone->DetectionTime(), -2);
}

TEST_F(ConeTest, MainRayCountsAndAnglesFollowTheFloatStepCount) {
  struct Case { int angle; float res; size_t count; float first; float last; };
  // 60 x 1.05 is 62.999996 in 32-bit floats: 63 rays, the last short of the right edge.
  for (Case c : {Case{45, 0.75f, 34, -22.5f, 21.5f}, Case{60, 1.05f, 63, -30.0f, 29.047619f},
                 Case{90, 1.0f, 91, -45.0f, 45.0f}, Case{1, 0.5f, 2, -0.5f, 0.5f},
                 Case{360, 2.0f, 721, -180.0f, 180.0f}, Case{360, 1.0f, 361, -180.0f, 180.0f}}) {
    SCOPED_TRACE(std::to_string(c.angle) + " x " + std::to_string(c.res));
    std::vector<float> a = MainAngles(c.angle, c.res);
    ASSERT_EQ(a.size(), c.count);
    EXPECT_NEAR(a.front(), c.first, 1e-4f);
    EXPECT_NEAR(a.back(), c.last, 1e-3f);
    for (size_t i = 1; i < a.size(); ++i) EXPECT_GT(a[i], a[i - 1]);
  }
  // Open ground: every ray full length, no refinement.
  for (auto& r : cone->CastFieldOfView()) {
    EXPECT_EQ(r.ObstacleHits, 0);
    EXPECT_FLOAT_EQ(r.Length, 3.0f);
  }
}

TEST_F(ConeTest, ARayWalksItsHitsByTheLayerTable) {
  struct Case {
    const char* what;
    std::vector<FieldOfView::LayersConfigurationEntry> entries;
    int wallLayer;
    float wallAt;
    float length;
    bool nearTarget, farTarget;  // targets at 1.5 and 2.5
  };
  const std::vector<Case> cases = {
      {"opaque wall at 2", {{-1, 0}}, 0, 2.0f, 2.0f, true, false},
      {"half-transparent wall at 1", {{-1, 50}}, 0, 1.0f, 2.0f, true, false},
      {"layer 8 entry wins over every layer", {{1 << 8, 60}, {-1, 0}}, 8, 1.0f, 2.2f, true, false},
      {"layer 9 keeps the every-layer value", {{1 << 8, 60}, {-1, 0}}, 9, 1.0f, 1.0f, false, false},
      {"above 100 is held at 100", {{-1, 250}}, 0, 1.0f, 3.0f, true, true},
      {"a layer outside the table counts but does not shorten", {{1 << 8, 0}}, 9, 1.0f, 3.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    GameObject* o = GameObject::Create("Guard");
    o->transform()->SetPosition({0, 1, 0});
    FieldOfView* fov = MakeCone(o->transform());
    fov->_layersConfiguration = c.entries;
    GameObject* near = Target("Near", {0.4f, 1, 1.5f});
    GameObject* far = Target("Far", {-0.4f, 1, 2.5f});
    GameObject* w = Wall(c.wallAt, c.wallLayer);
    (void)w;
    // Rays straight at each target: the wall is the first hit of both.
    fov->CastFieldOfView();
    float toNear = std::atan2(0.4f, 1.5f) * Mathf::Rad2Deg, toFar = std::atan2(-0.4f, 2.5f) * Mathf::Rad2Deg;
    auto rn = fov->CastViewRay(toNear);
    auto rf = fov->CastViewRay(toFar);
    EXPECT_EQ(Listed(rn, near), c.nearTarget);
    EXPECT_EQ(Listed(rf, far), c.farTarget);
    auto straight = fov->CastViewRay(0);
    EXPECT_NEAR(straight.Length, c.length, 1e-4f);
    EXPECT_EQ(straight.ObstacleHits, 1);
    Vector3 end = straight.EndPoint;
    EXPECT_NEAR(end.z, c.length, 1e-4f);
  }
}

TEST_F(ConeTest, AnOpaqueWallHidesTheTargetBehindIt) {
  Wall(2.0f);
  GameObject* t = Target("Baby", {0, 1, 2.5f});
  auto r = cone->CastViewRay(0);
  EXPECT_FLOAT_EQ(r.Length, 2.0f);
  EXPECT_EQ(r.ObstacleHits, 1);
  EXPECT_FALSE(Listed(r, t));
  // Nearest first whatever order the colliders were made in: the target in front of the wall is
  // recorded with its own distance and, on an obstacle layer too, ends the ray there.
  GameObject* front = Target("Front", {0, 1, 1.0f});
  r = cone->CastViewRay(0);
  ASSERT_EQ(r.DiscoveredTargets.size(), 1u);
  EXPECT_EQ(r.DiscoveredTargets[0].first.get(), front);
  EXPECT_NEAR(r.DiscoveredTargets[0].second, 0.9f, 1e-4f);
  EXPECT_EQ(r.ObstacleHits, 1);
  EXPECT_NEAR(r.Length, 0.9f, 1e-4f);
  // Off the obstacle layers it passes: both hits count, the wall ends the ray.
  cone->_layersConfiguration = {{1 << 0, 0}};
  r = cone->CastViewRay(0);
  EXPECT_EQ(r.ObstacleHits, 2);
  EXPECT_FLOAT_EQ(r.Length, 2.0f);
  EXPECT_EQ(r.DiscoveredTargets.size(), 1u);
}

TEST_F(ConeTest, RefinementBracketsAnObstacleEdgeInOrder) {
  // A wall covering the right half of the fan: the edge lies at yaw 0.
  Wall(2.0f, 0, 5.0f, 10.0f);
  cone->SetViewAngle(45);
  cone->SetViewResolution(0.75f);
  const uint64_t before = cone->castRayCount();
  std::vector<FieldOfView::RayCastResult> rays = cone->CastFieldOfView();
  // Five probes in the one gap that holds the edge; the last one of each side joins the list.
  EXPECT_EQ(cone->castRayCount() - before, 34u + 5u);
  ASSERT_EQ(rays.size(), 34u + 2u);
  for (size_t i = 1; i < rays.size(); ++i) EXPECT_GT(rays[i].Angle, rays[i - 1].Angle);
  // The last ray that sees open ground and the first that meets the wall bracket yaw 0 within
  // one main step / 2^5.
  float open = -1000, wall = 1000;
  for (auto& r : rays) {
    if (r.ObstacleHits == 0) open = std::max(open, r.Angle);
    else wall = std::min(wall, r.Angle);
  }
  const float step = 45.0f / 33.75f;
  EXPECT_LE(open, 0.0f);
  EXPECT_GE(wall, 0.0f);
  EXPECT_LE(wall - open, step / 32.0f + 1e-4f);
  // Each refinement ray is a full ray: the wall side is shortened.
  for (auto& r : rays) {
    if (r.ObstacleHits == 1) {
      EXPECT_LT(r.Length, 3.0f);
    }
  }
}

TEST_F(ConeTest, ATargetIsSpottedThenDetectedWhenTheFrontReachesItThenLost) {
  // Radius 3, detection 2 s, a target at 1.5 in front: the front grows 0.025 a frame at 60 fps.
  GameObject* baby = Target("Baby", {0, 1, 1.6f});  // near face at 1.5
  std::vector<std::string> events;
  cone->AddTargetSpotted([&](Vistrel::TargetRef t) { events.push_back("spotted " + t->name); });
  cone->AddTargetDetected([&](Vistrel::TargetRef t) { events.push_back("detected " + t->name); });
  cone->AddTargetLost([&](Vistrel::TargetRef t) { events.push_back("lost " + (t ? t->name : std::string("?"))); });
  engine.Frame(kFps60);
  ASSERT_EQ(events, std::vector<std::string>{"spotted Baby"});
  EXPECT_EQ(cone->currentSkinMode(), Skin::FADE_IN_MODE);
  int frames = 1;
  float before = cone->skinsOffset();
  while (cone->currentSkinMode() != Skin::ACTIVE_MODE && frames < 200) {
    engine.Frame(kFps60);
    ++frames;
    if (cone->currentSkinMode() == Skin::FADE_IN_MODE) {
      EXPECT_NEAR(cone->skinsOffset() - before, 0.025f, 1e-4f);
      before = cone->skinsOffset();
    }
  }
  // Front at 1.5 after 60 growing frames, detection in the frame after: about 1 s after spotting.
  EXPECT_EQ(frames, 62);
  EXPECT_EQ(events.back(), "detected Baby");
  EXPECT_FLOAT_EQ(cone->skinsOffset(), 3.0f);
  EXPECT_TRUE(Skin()->IsKeywordEnabled("ACTIVE_MODE"));
  EXPECT_FALSE(Skin()->IsKeywordEnabled("FADE_IN_MODE"));

  baby->transform()->SetPosition({0, 1, 10});
  engine.Frame(kFps60);
  EXPECT_EQ(events.back(), "lost Baby");
  EXPECT_EQ(cone->currentSkinMode(), Skin::FADE_OUT_MODE);
  EXPECT_NEAR(cone->skinsOffset(), 3.0f - kFps60 * 3.0f / 5.0f, 1e-4f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(ConeTest, EventsOfOneFrameComeInTheirOrder) {
  // A and B side by side; A is nearer the fan's left edge, so it is spotted first.
  GameObject* a = Target("A", {-0.5f, 1, 2.0f});
  GameObject* b = Target("B", {0.5f, 1, 2.0f});
  std::vector<std::string> events;
  cone->AddTargetSpotted([&](Vistrel::TargetRef t) {
    events.push_back("spotted " + t->name);
    EXPECT_FALSE(cone->GetAllVisibleTargets().empty());
  });
  cone->AddTargetDetected([&](Vistrel::TargetRef t) { events.push_back("detected " + t->name); });
  cone->AddTargetLost([&](Vistrel::TargetRef t) { events.push_back("lost " + t->name); });
  engine.Frame(kFps60);
  EXPECT_EQ(events, (std::vector<std::string>{"spotted A", "spotted B"}));
  auto visible = cone->GetAllVisibleTargets();
  ASSERT_EQ(visible.size(), 2u);
  EXPECT_EQ(visible[0].get(), a);
  // Bring B close enough for the front; move A away: B is detected before A is lost.
  events.clear();
  // The fan now centres on A (-14 degrees); B straight ahead is inside it and does not hide A.
  b->transform()->SetPosition({0, 1, 0.8f});
  cone->_detectionTime = 0.001f;  // the front covers the cone in one frame
  engine.Frame(kFps60);
  a->transform()->SetPosition({0, 1, 20});
  engine.Frame(kFps60);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "detected B");
  EXPECT_EQ(events.back(), "lost A");
  // While a target is seen the pass keeps the cone facing along its owner.
  cone->LookAt({10, 1, 0}, 5.0f);
  engine.Frame(kFps60);
  EXPECT_TRUE(cone->transform()->localRotation() == Quaternion::identity());
}

TEST_F(ConeTest, AFrameOfSightingOnlyIsSpottedThenLostAndTimeScaleZeroHoldsTheFront) {
  GameObject* t = Target("Blink", {0, 1, 2.5f});
  std::vector<std::string> events;
  cone->AddTargetSpotted([&](Vistrel::TargetRef) { events.push_back("spotted"); });
  cone->AddTargetDetected([&](Vistrel::TargetRef) { events.push_back("detected"); });
  cone->AddTargetLost([&](Vistrel::TargetRef) { events.push_back("lost"); });
  Time::SetTimeScale(0);
  engine.Run(10, kFps60);
  EXPECT_FLOAT_EQ(cone->skinsOffset(), 0.0f);
  EXPECT_EQ(events, std::vector<std::string>{"spotted"});
  Time::SetTimeScale(1);
  t->transform()->SetPosition({0, 1, -5});
  engine.Frame(kFps60);
  EXPECT_EQ(events, (std::vector<std::string>{"spotted", "lost"}));
}

TEST_F(ConeTest, ADestroyedTargetIsLostWithAHandleThatReadsNull) {
  GameObject* t = Target("Baby", {0, 1, 2.0f});
  int lost = 0, nullLost = 0;
  cone->AddTargetLost([&](Vistrel::TargetRef r) {
    ++lost;
    if (!r) ++nullLost;
  });
  engine.Frame(kFps60);
  ASSERT_EQ(cone->GetAllVisibleTargets().size(), 1u);
  Object::Destroy(t);
  engine.Frame(kFps60);  // the destroy lands at the end of this frame
  engine.Frame(kFps60);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(nullLost, 1);
  EXPECT_TRUE(cone->GetAllVisibleTargets().empty());
}

TEST_F(ConeTest, VisibilityRulesWithTheInvertedNone) {
  cone->SetVisibilityRule(Rules::None, true);
  EXPECT_FALSE(cone->_alwaysVisible || cone->_visibleIfTargetDetected || cone->_visibleDuringCoolDown);
  EXPECT_TRUE(cone->IsVisibilityRuleEnabled(Rules::None));
  cone->SetVisibilityRule(Rules::None, false);
  EXPECT_TRUE(cone->_alwaysVisible && cone->_visibleIfTargetDetected && cone->_visibleDuringCoolDown);
  EXPECT_FALSE(cone->IsVisibilityRuleEnabled(Rules::None));
  cone->EnableVisibilityRule(Rules::None);
  EXPECT_TRUE(cone->IsVisibilityRuleEnabled(Rules::None));
  cone->DisableVisibilityRule(Rules::None);
  EXPECT_TRUE(cone->IsVisibilityRuleEnabled(Rules::IfCoolDown));
  LogCapture log;
  EXPECT_FALSE(cone->IsVisibilityRuleEnabled(static_cast<Rules>(7)));
  EXPECT_TRUE(log.Contains("Requested rule 7 is unavailable", LogLevel::Error));
  cone->EnableVisibilityRule(static_cast<Rules>(7));  // ignored

  // Only "if a target is detected": drawn from the frame after the first sighting.
  cone->SetVisibilityRule(Rules::None, true);
  cone->EnableVisibilityRule(Rules::IfTargetDetected);
  engine.Frame(kFps60);
  EXPECT_EQ(cone->mesh()->vertexCount(), 0);
  GameObject* t = Target("Baby", {0, 1, 2.0f});
  engine.Frame(kFps60);
  EXPECT_EQ(cone->mesh()->vertexCount(), 0);
  engine.Frame(kFps60);
  EXPECT_GT(cone->mesh()->vertexCount(), 34);
  t->transform()->SetPosition({0, 1, -5});
  engine.Frame(kFps60);
  EXPECT_GT(cone->mesh()->vertexCount(), 0);
  engine.Frame(kFps60);
  EXPECT_EQ(cone->mesh()->vertexCount(), 0);
}

TEST_F(ConeTest, MeshCountsAndTextureCoordinatesUnderScale) {
  cone->SetViewAngle(1);
  cone->SetViewResolution(0.5f);
  engine.Frame(kFps60);
  const Mesh& m = *cone->mesh();
  EXPECT_EQ(m.name, "Field Of View Mesh");
  EXPECT_TRUE(m.isDynamic());
  ASSERT_EQ(m.vertexCount(), 3);
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(m.uv()[0].x, 0.5f, 1e-6f);
  EXPECT_NEAR(m.uv()[1].y, 3.0f * std::cos(0.5f * Mathf::Deg2Rad) / 6.0f + 0.5f, 1e-5f);
  const Vector2 unscaled = m.uv()[1];
  const float x = m.vertices()[1].x;
  // Scaled by 2 along x: local x halves, the texture coordinates stay.
  owner->transform()->SetLocalScale({2, 1, 1});
  engine.Frame(kFps60);
  EXPECT_NEAR(cone->mesh()->vertices()[1].x, x / 2, 1e-5f);
  EXPECT_NEAR(cone->mesh()->uv()[1].x, unscaled.x, 1e-5f);
  EXPECT_NEAR(cone->mesh()->uv()[1].y, unscaled.y, 1e-5f);
  for (const Vector3& v : cone->mesh()->vertices()) EXPECT_FLOAT_EQ(v.y, 0.0f);
  // With refinement rays: every ray is a vertex, the triangles in list order.
  owner->transform()->SetLocalScale({1, 1, 1});
  cone->SetViewAngle(45);
  cone->SetViewResolution(0.75f);
  Wall(2.0f, 0, 5.0f, 10.0f);
  engine.Frame(kFps60);
  size_t n = cone->lastRays().size();
  EXPECT_EQ(cone->mesh()->vertexCount(), static_cast<int>(n + 1));
  EXPECT_EQ(cone->mesh()->triangles().size(), (n - 1) * 3);
  // Under a zero scale the cone draws nothing, and a target it tracks gives no NaN angle.
  Target("Baby", {0.3f, 1, 1.5f});
  engine.Frame(kFps60);
  ASSERT_FALSE(cone->GetAllVisibleTargets().empty());
  owner->transform()->SetLocalScale({0, 1, 1});
  LogCapture log;
  engine.Run(2, kFps60);
  EXPECT_EQ(cone->mesh()->vertexCount(), 0);
  for (auto& r : cone->lastRays()) EXPECT_TRUE(std::isfinite(r.Angle) && std::isfinite(r.Length));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ConeTest, SkinModeWritesOnlyOnAChange) {
  engine.Frame(kFps60);
  Material* m = Skin();
  EXPECT_TRUE(m->IsKeywordEnabled("PASSIVE_MODE"));
  EXPECT_FLOAT_EQ(m->GetFloat("_FadeInSpeed"), 1.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_FadeOutSpeed"), 0.6f);
  float start = m->GetFloat("_ExecutionStartTime");
  engine.Run(3, kFps60);
  cone->SetSkinMode(Skin::PASSIVE_MODE);
  EXPECT_FLOAT_EQ(m->GetFloat("_ExecutionStartTime"), start);
  EXPECT_FLOAT_EQ(m->GetFloat("_GameTime"), Time::time());
}

TEST_F(ConeTest, ZeroRadiusAndTimesGiveNoNaN) {
  struct Case { float radius, detection, cool; };
  for (Case c : {Case{0, 2, 5}, Case{3, 0, 0}, Case{-1, -1, -1}, Case{3, -2, 0}}) {
    Engine e;
    GameObject* o = GameObject::Create("Guard");
    FieldOfView* fov = MakeCone(o->transform());
    fov->_viewRadius = c.radius;
    fov->_detectionTime = c.detection;
    fov->_coolDownTime = c.cool;
    GameObject* t = Target("Baby", {0, 1, 1.0f});
    for (int i = 0; i < 5; ++i) e.Frame(kFps60);
    t->transform()->SetPosition({0, 1, -9});
    for (int i = 0; i < 5; ++i) e.Frame(kFps60);
    Material* m = fov->GetComponent<MeshRenderer>()->material().get();
    for (const char* p : {"_FadeInSpeed", "_FadeOutSpeed", "_SkinsOffset"}) EXPECT_FALSE(std::isnan(m->GetFloat(p))) << p;
    EXPECT_FALSE(std::isnan(fov->skinsOffset()));
    for (const Vector2& uv : fov->mesh()->uv()) EXPECT_FALSE(std::isnan(uv.x) || std::isnan(uv.y));
    for (const Vector3& v : fov->mesh()->vertices()) EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.z));
  }
}

TEST_F(ConeTest, AConeWithoutAParentCastsFromItsOwnObject) {
  GameObject* g = GameObject::Create("Loose");
  g->transform()->SetPosition({0, 1, 0});
  g->AddComponent<MeshFilter>();
  g->AddComponent<MeshRenderer>();
  g->AddComponent<BoxCollider>();  // its own collider is not an obstacle
  auto* loose = g->AddComponent<FieldOfView>();
  loose->SetupDefaultSettings();
  loose->SetTargetsLayer(1u << kTargetLayer);
  GameObject* t = Target("Baby", {0, 1, 2.0f});
  engine.Frame(kFps60);
  auto visible = loose->GetAllVisibleTargets();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0].get(), t);
  EXPECT_FLOAT_EQ(loose->lastRays().front().Length, 3.0f);
}

TEST_F(ConeTest, TheOwnerAndItsChildrenAreNotObstacles) {
  owner->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
  GameObject* arm = GameObject::Create("Arm", owner->transform());
  arm->transform()->SetLocalPosition({0, 0, 0.8f});
  arm->AddComponent<BoxCollider>()->SetSize({1, 1, 0.3f});
  engine.Frame(kFps60);
  for (auto& r : cone->lastRays()) EXPECT_FLOAT_EQ(r.Length, 3.0f);
}

TEST_F(ConeTest, LookAtTwiceResetsAfterTheSecondDuration) {
  engine.Frame(kFps60);
  cone->LookAt({5, 1, 0}, 0.5f);
  engine.RunSeconds(0.3f, kFps60);
  cone->LookAt({-5, 1, 0}, 0.5f);
  engine.RunSeconds(0.3f, kFps60);
  EXPECT_FALSE(cone->transform()->localRotation() == Quaternion::identity());
  engine.RunSeconds(0.3f, kFps60);
  EXPECT_TRUE(cone->transform()->localRotation() == Quaternion::identity());
}

// The fan's centre yaw in every state that decides it: a seen target is aimed at (in the cone's own
// frame, spotted or detected, paused or not); otherwise a pause holds it at 0; otherwise the idle
// curve sweeps by game time, and the cool-down curve takes over while the front recedes.
TEST_F(ConeTest, DeviationAngleByTargetPauseAndSkinMode) {
  enum class Phase { Idle, Spotted, Detected, Receding, Forgotten };
  enum class Centre { IdleCurve, CoolDownCurve, Zero, Target };
  struct Case {
    const char* name;
    Phase phase;
    bool paused;
    float targetYaw;  // degrees, in the cone's frame, of a target 2 m away
    float ownerYaw;   // degrees: the guard turned about Y
    Centre expected;
  };
  const Case cases[] = {
      {"idle: the idle curve at game time", Phase::Idle, false, 0, 0, Centre::IdleCurve},
      {"idle and paused: 0", Phase::Idle, true, 0, 0, Centre::Zero},
      {"spotted on the right", Phase::Spotted, false, 12, 0, Centre::Target},
      {"spotted on the left", Phase::Spotted, false, -15, 0, Centre::Target},
      {"spotted beats the pause", Phase::Spotted, true, 12, 0, Centre::Target},
      {"detected", Phase::Detected, false, 12, 0, Centre::Target},
      {"detected by a turned guard: its own frame", Phase::Detected, false, -15, 90, Centre::Target},
      {"lost, the front receding: the cool-down curve", Phase::Receding, false, 12, 0, Centre::CoolDownCurve},
      {"lost and paused: 0", Phase::Receding, true, 12, 0, Centre::Zero},
      {"forgotten: the idle curve again", Phase::Forgotten, false, 12, 0, Centre::IdleCurve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* guard = GameObject::Create("Guard");
    guard->transform()->SetPosition({0, 1, 0});
    guard->transform()->SetRotation(Quaternion::Euler(0, c.ownerYaw, 0));
    FieldOfView* fov = MakeCone(guard->transform());
    fov->SetDefaultRotation(AnimationCurve::Linear(0, -10, 100, 10));
    fov->SetCoolDownRotation(AnimationCurve::Linear(0, 40, 100, 60));
    if (c.paused) fov->PauseRotation();
    const float a = c.targetYaw * 0.017453292f;
    const Vector3 local(2 * std::sin(a), 0, 2 * std::cos(a));
    GameObject* baby = nullptr;
    if (c.phase != Phase::Idle) baby = Target("Baby", Vector3(0, 1, 0) + guard->transform()->rotation() * local);
    engine.Frame(kFps60);
    if (c.phase == Phase::Detected || c.phase == Phase::Receding || c.phase == Phase::Forgotten) {
      for (int i = 0; i < 200 && fov->currentSkinMode() != Skin::ACTIVE_MODE; ++i) engine.Frame(kFps60);
      ASSERT_EQ(fov->currentSkinMode(), Skin::ACTIVE_MODE);
    }
    if (c.phase == Phase::Receding || c.phase == Phase::Forgotten) {
      baby->transform()->SetPosition({0, 1, 50});
      engine.RunSeconds(c.phase == Phase::Receding ? 1.0f : 6.0f, kFps60);
      ASSERT_EQ(fov->currentSkinMode(), c.phase == Phase::Receding ? Skin::FADE_OUT_MODE : Skin::PASSIVE_MODE);
    }
    if (c.phase == Phase::Spotted) {
      ASSERT_EQ(fov->currentSkinMode(), Skin::FADE_IN_MODE);
    }
    const float t = Time::time();
    float expected = 0;
    switch (c.expected) {
      case Centre::IdleCurve: expected = -10 + 0.2f * t; break;
      case Centre::CoolDownCurve: expected = 40 + 0.2f * t; break;
      case Centre::Zero: expected = 0; break;
      case Centre::Target: expected = c.targetYaw; break;
    }
    EXPECT_NEAR(fov->GetDeviationAngle(), expected, 0.05f) << "at game time " << t;
    Object::Destroy(guard);
    if (baby) Object::Destroy(baby);
    engine.Frame(kFps60);
  }
}
