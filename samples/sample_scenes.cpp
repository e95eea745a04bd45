// The sample scenes of the view cone, built in code: "Main" (escape), "Distraction", "Crowd", and
// "Baker", which hosts the animation texture baker over the player rig's clips.
#include "samples/sample_scenes.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/curve.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/vistrel/field_of_view.h"
#include "samples/baker_scene.h"
#include "samples/crowd_sample.h"
#include "samples/distraction_sample.h"
#include "samples/escape_sample.h"

using namespace engine;

namespace samples {
namespace {

void Paint(GameObject* g, Color c) {
  // An object without a MeshRenderer is left as it is.
  if (auto* r = g->GetComponent<MeshRenderer>()) r->material()->SetColor(c);
}

// A drawn shape without a collider.
GameObject* Shape(const std::string& name, PrimitiveType type, Transform* parent, Vector3 local, Vector3 scale, Color c) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(local);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(type));
  auto* r = g->AddComponent<MeshRenderer>();
  // The material has to be assigned before the next line can colour it.
  r->SetSharedMaterial(DefaultMaterial());
  r->material()->SetColor(c);
  return g;
}

// The box is placed in world space even under a parent, because SetPosition comes after SetParent.
// The point is its centre: the ground at y -0.5 with height 1 has its top at 0, and walls at y 1
// with height 2 stand on it. Unlike Shape, it keeps the primitive's collider, so it counts for nav
// baking and ray hits.
GameObject* Box(const std::string& name, Vector3 at, Vector3 size, Color c, Transform* parent = nullptr) {
  GameObject* g = CreatePrimitive(PrimitiveType::Cube);
  g->name = name;
  if (parent) g->transform()->SetParent(parent, false);
  g->transform()->SetPosition(at);
  g->transform()->SetLocalScale(size);
  Paint(g, c);
  return g;
}

void MainCamera(Vector3 at, Vector3 lookAt) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  auto* c = camera->AddComponent<Camera>();
  c->backgroundColor = Color(0.12f, 0.14f, 0.18f, 1);
  // The position is set first because LookAt works out the direction from where the camera stands.
  camera->transform()->SetPosition(at);
  camera->transform()->LookAt(lookAt);
}

// A label across the top of a portrait canvas.
Text* Label(const std::string& name, Vector2 anchor, Vector2 size, Vector2 position, int fontSize) {
  GameObject* canvas = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* o = GameObject::CreateWith(std::make_unique<RectTransform>(), name, canvas->transform());
  // The cast is valid because the object was created with a RectTransform just above.
  auto* rt = static_cast<RectTransform*>(o->transform());
  // Anchors and pivot share one point, so position is the offset from that point of the canvas to
  // the same point of the label. With anchor (0.5, 1) and position (0, -80), the label's top edge
  // sits 80 units below the top centre.
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  auto* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

// A view cone on a child of `owner`, sweeping slowly around its owner's heading.
Vistrel::FieldOfView* Cone(GameObject* owner, float radius, int angle, uint32_t targets, float height, float sweep,
                           float period) {
  // The cone gets its own child object, so its sweep turns the cone without turning the owner, and
  // its mesh stays apart from the body.
  GameObject* g = GameObject::Create("FieldOfView", owner->transform());
  g->transform()->SetLocalPosition({0, height, 0});
  // Both mesh components are in place before FieldOfView is added, so it can find them from its
  // first callback on.
  g->AddComponent<MeshFilter>();
  g->AddComponent<MeshRenderer>();
  auto* cone = g->AddComponent<Vistrel::FieldOfView>();
  // Defaults are applied first so that the values set below override them and not the other way
  // round.
  cone->SetupDefaultSettings();
  cone->SetupDefaultSkinMaterial();
  cone->SetViewRadius(radius);
  cone->SetViewAngle(angle);
  // This is a bit mask, not a layer number: callers pass 1u << kSampleTargetLayer, which is bit
  // 20.
  cone->SetTargetsLayer(targets);
  cone->SetDetectionTime(1.0f);
  cone->SetCoolDownTime(3.0f);
  cone->_showSectorEdges = true;
  if (sweep > 0) {
    // The curve runs from one side to the other and back. With sweep 25 and period 6 it is -25 at
    // 0, 25 at 3 and -25 at 6, and since both ends are equal, looping shows no jump. A sweep of 0
    // leaves the rotation settings untouched.
    AnimationCurve c({Keyframe(0, -sweep), Keyframe(period * 0.5f, sweep), Keyframe(period, -sweep)});
    c.preWrapMode = c.postWrapMode = CurveWrap::Loop;
    cone->SetDefaultRotation(c);
    cone->SetCoolDownRotation(c);
  }
  return cone;
}

GameObject* Route(const std::string& name, std::initializer_list<Vector3> points) {
  GameObject* path = GameObject::Create(name);
  int i = 0;
  // Waypoints become children in list order, and that child order is the order in which guards
  // walk them and PathVisualizer joins them.
  for (Vector3 p : points) GameObject::Create("Waypoint" + std::to_string(i++), path->transform())->transform()->SetPosition(p);
  return path;
}

GameObject* Agent(const std::string& name, Vector3 at, float speed, Color c) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  // The agent's origin is at its feet, so the capsule is raised by 1 to stand on the ground. The
  // body has no collider, so callers add one to the root, centred at the same height.
  Shape("Body", PrimitiveType::Capsule, g->transform(), {0, 1, 0}, Vector3::one(), c);
  auto* agent = g->AddComponent<NavMeshAgent>();
  agent->SetSpeed(speed);
  agent->SetRadius(0.4f);
  agent->SetAcceleration(20.0f);
  agent->SetAngularSpeed(360.0f);
  return g;
}

const Color kGround(0.42f, 0.47f, 0.40f), kWall(0.55f, 0.52f, 0.48f), kGuard(0.75f, 0.2f, 0.2f), kHero(0.2f, 0.45f, 0.9f);

}  // namespace

// ------------------------------------------------------------------ escape ("Main")

void BuildEscapeScene() {
  LayerMask::SetLayerName(kSampleTargetLayer, "SampleTarget");
  MainCamera({0, 30, -14}, {0, 0, 1});
  GameObject* map = GameObject::Create("Map");
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {16, 1, 26}, kGround, map->transform());
  Box("WallA", {-4, 1, -1}, {6, 2, 0.6f}, kWall, map->transform());
  Box("WallB", {4.5f, 1, 4}, {5, 2, 0.6f}, kWall, map->transform());
  Box("Pillar", {-3, 1, 7}, {1.2f, 2, 1.2f}, kWall, map->transform());
  // Baking must follow the boxes, since it reads the colliders under map. The player and guards
  // are created later and outside map, so they leave no holes in the walkable area.
  NavSystem::Get().BakeFromColliders(map);

  // The exit is only drawn. With no collider, it lets a tap on it reach the ground beneath, which
  // is what PlayerController accepts as a place to walk.
  GameObject* exit = Shape("Exit", PrimitiveType::Cube, nullptr, {0, 0.02f, 11}, {3, 0.04f, 2}, Color(0.2f, 0.85f, 0.3f));

  GameObject* player = Agent("Player", {0, 0, -10}, 4.0f, kHero);
  // The guards' cones look for this layer alone, so without it the player would never be seen.
  player->layer = kSampleTargetLayer;
  player->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
  // Kinematic, so physics forces do not move the body while the nav agent steers it.
  player->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* pc = player->AddComponent<EscapeSample::PlayerController>();
  pc->NavigationSurface = ground;
  pc->Target = exit;

  struct GuardSpec { const char* name; Vector3 at; std::initializer_list<Vector3> route; };
  // Each guard stands on its first waypoint, so its patrol begins with an arrival and it soon
  // heads for the second.
  const GuardSpec guards[] = {
      {"Guard1", {-6, 0, -4}, {{-6, 0, -4}, {6, 0, -4}}},
      {"Guard2", {6, 0, 7.5f}, {{6, 0, 7.5f}, {-1, 0, 9.5f}, {-6, 0, 3}}},
  };
  for (const GuardSpec& s : guards) {
    GameObject* path = Route(std::string(s.name) + "Path", s.route);
    path->AddComponent<EscapeSample::PathVisualizer>();
    GameObject* guard = Agent(s.name, s.at, 2.0f, kGuard);
    // This box is what CheckToggle compares a tap's hit with, so it must be a BoxCollider on the
    // guard itself, not on a child.
    guard->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
    guard->GetComponent<BoxCollider>()->SetSize({1, 2, 1});
    guard->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Cone(guard, 5.0f, 60, 1u << kSampleTargetLayer, 0.5f, 25.0f, 6.0f);
    // The guard's fields are set before it is created, so it reads its cone's first values.
    guard->SetActive(false);
    guard->AddComponent<EscapeSample::EnemyController>()->Path = path->transform();
    guard->SetActive(true);
  }

  Text* text = Label("TextDisplay", {0.5f, 1}, {1000, 160}, {0, -80}, 64);
  GameObject* manager = GameObject::Create("GameManager");
  // The display can be assigned after AddComponent because GameManager reads it only in Start.
  manager->AddComponent<EscapeSample::GameManager>()->TextDisplay = text->gameObject();
}

// ------------------------------------------------------------------ distraction

void BuildDistractionScene() {
  LayerMask::SetLayerName(kSampleTargetLayer, "SampleTarget");
  // The name comes from the distraction sample's own constant, so the layer and the code that uses
  // the name cannot drift apart.
  LayerMask::SetLayerName(kDistractionLayer, DistractionSample::kDistractionLayerName);
  MainCamera({0, 30, -14}, {0, 0, 1});
  GameObject* map = GameObject::Create("Map");
  // The floor: tiles under one object; a click on a tile moves the player.
  GameObject* floor = GameObject::Create("Floor", map->transform());
  // Tile centres fall at z -8, 0 and 8, and each tile is 8 deep, so together they cover -12 to 12
  // without a gap.
  for (int row = 0; row < 3; ++row)
    Box("Tile" + std::to_string(row), {0, -0.5f, -8.0f + 8.0f * static_cast<float>(row)}, {16, 1, 8},
        row % 2 ? kGround : Color(0.46f, 0.5f, 0.43f), floor->transform());
  Box("Wall", {3, 1, 1}, {8, 2, 0.6f}, kWall, floor->transform());
  NavSystem::Get().BakeFromColliders(map);

  GameObject* goal = Shape("Goal", PrimitiveType::Cube, nullptr, {-5, 0.02f, 10}, {1.5f, 0.04f, 1.5f}, Color(0.2f, 0.85f, 0.3f));

  GameObject* player = Agent("Player", {5, 0, -10}, 3.5f, kHero);
  player->layer = kSampleTargetLayer;
  player->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
  player->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* coin = CreatePrimitive(PrimitiveType::Sphere);
  coin->name = "Coin";
  coin->layer = kDistractionLayer;
  coin->transform()->SetParent(player->transform(), false);
  // The offset is local, so the coin sits at the middle of the player's body and moves with it
  // while parented.
  coin->transform()->SetLocalPosition({0, 1, 0});
  coin->transform()->SetLocalScale({0.35f, 0.35f, 0.35f});
  Paint(coin, Color(1.0f, 0.8f, 0.1f));
  auto* coinBody = coin->AddComponent<Rigidbody>();
  coinBody->SetUseGravity(false);
  coin->AddComponent<DistractionSample::Coin1>();
  // The coin starts switched off, so it is neither drawn nor hit until something activates it.
  coin->SetActive(false);
  // NavigationSurface is the parent of the tiles here, not a single ground box as in the escape
  // scene.
  player->AddComponent<DistractionSample::Player>()->NavigationSurface = floor;

  // A watching camera on a post: its cone sends the guards after what it sees.
  GameObject* watch = GameObject::Create("SecurityCamera");
  watch->transform()->SetPosition({-7, 0, -2});
  // A quarter turn about y points the camera along +x, from its place near the left edge across
  // the floor.
  watch->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  Shape("Post", PrimitiveType::Cube, watch->transform(), {0, 1, 0}, {0.4f, 2, 0.4f}, Color(0.3f, 0.3f, 0.35f));
  // At height 1.8 the cone sits just under the top of the post, which is 2 high.
  Cone(watch, 6.0f, 40, 1u << kSampleTargetLayer, 1.8f, 30.0f, 8.0f);

  // The list starts with the camera, and the loop below adds each guard, so the state manager
  // receives every cone owner of the scene.
  std::vector<Ref<GameObject>> owners{watch};
  struct GuardSpec { const char* name; Vector3 at; std::initializer_list<Vector3> route; };
  const GuardSpec guards[] = {
      {"Guard1", {-5, 0, -5}, {{-5, 0, -5}, {5, 0, -5}}},
      {"Guard2", {5, 0, 5}, {{5, 0, 5}, {-5, 0, 6}, {-5, 0, 3}}},
  };
  for (const GuardSpec& s : guards) {
    GameObject* path = Route(std::string(s.name) + "Path", s.route);
    GameObject* guard = Agent(s.name, s.at, 2.0f, kGuard);
    guard->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
    guard->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Cone(guard, 4.5f, 60, 1u << kSampleTargetLayer, 0.5f, 20.0f, 5.0f);
    // Configured before it is enabled: it subscribes to the cameras' cones then.
    guard->SetActive(false);
    auto* enemy = guard->AddComponent<DistractionSample::Enemy>();
    enemy->Path = path;
    // The camera must already exist with its cone by now, because the guard subscribes to it when
    // it is switched on below.
    enemy->Cameras.push_back(watch);
    guard->SetActive(true);
    owners.push_back(guard);
  }

  GameObject* state = GameObject::Create("GameStateManager");
  // Kept inactive while its fields are filled, so when it is enabled the player, goal and full
  // owner list are all in place. This has to follow the guard loop.
  state->SetActive(false);
  auto* gsm = state->AddComponent<DistractionSample::GameStateManager>();
  gsm->Player = player;
  gsm->Target = goal;
  gsm->fovOwners = owners;
  state->SetActive(true);
  Label("Hint", {0.5f, 1}, {1000, 120}, {0, -60}, 40)->text = "Left click: walk. Right click: throw the coin.";
}

// ------------------------------------------------------------------ crowd

void RegisterCrowdTemplates() {
  // The two templates are registered together, so finding one stands for both, and building the
  // scene again does not register them twice.
  if (Templates::Has("CrowdGuard")) return;
  Templates::Register("CrowdGuard", [] {
    GameObject* guard = GameObject::Create("CrowdGuard");
    guard->AddComponent<CapsuleCollider>();
    Shape("Body", PrimitiveType::Capsule, guard->transform(), Vector3::zero(), {0.8f, 0.5f, 0.8f}, kGuard);
    // Cone turns the sector edges on for the other scenes, and the crowd guards switch them off
    // again.
    Cone(guard, 3.0f, 45, 1u << kSampleTargetLayer, 0.0f, 30.0f, 4.0f)->_showSectorEdges = false;
    return guard;
  });
  Templates::Register("CrowdTarget", [] {
    GameObject* target = CreatePrimitive(PrimitiveType::Cube);
    target->name = "CrowdTarget";
    // The layer matches the mask given to the crowd guards' cones, which would otherwise ignore
    // these cubes.
    target->layer = kSampleTargetLayer;
    target->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    Paint(target, kHero);
    return target;
  });
}

void BuildCrowdScene() {
  LayerMask::SetLayerName(kSampleTargetLayer, "SampleTarget");
  // Must come before the Templates::Get calls below, which look both templates up by name.
  RegisterCrowdTemplates();
  MainCamera({-2, 44, -16}, {-2, 0, 9});
  // The top of the field is at y 0, and it spans x -24 to 20 and z -3.5 to 22.5.
  Box("Field", {-2, -0.05f, 9.5f}, {44, 0.1f, 26}, kGround);
  GameObject* spawner = GameObject::Create("Spawner");
  auto* s = spawner->AddComponent<CrowdSample::Spawner>();
  s->EnemyPrefab = Templates::Get("CrowdGuard");
  s->PlayerPrefab = Templates::Get("CrowdTarget");
  // Anchored at the top left corner, 30 units in and 30 down, with the centred alignment from
  // Label replaced on the next line.
  Text* label = Label("FpsLabel", {0, 1}, {420, 90}, {30, -30}, 48);
  label->alignment = TextAnchor::MiddleLeft;
  label->gameObject()->AddComponent<CrowdSample::FpsMeter>();
}

void RegisterSampleScenes() {
  // Only the builder is stored, so the scene is put together when it is loaded by name.
  // GameManager restarts with LoadScene("Main"), so this name must stay the same as the one used
  // there.
  SceneManager::RegisterScene("Main", BuildEscapeScene);
  SceneManager::RegisterScene("Distraction", BuildDistractionScene);
  SceneManager::RegisterScene("Crowd", BuildCrowdScene);
  SceneManager::RegisterScene("Baker", BuildBakerScene);
}

}  // namespace samples
