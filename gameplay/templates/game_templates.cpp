// Template trees. References between a template's objects are kept by the copy (Instantiate
// remaps them), so the components point at their own children here.
#include "gameplay/templates/game_templates.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/art/sprite_art.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/sprite.h"
#include "engine/core/templates.h"
#include "gameplay/data/game_files.h"
#include "gameplay/coin.h"
#include "gameplay/coin_templates.h"
#include "gameplay/coin_list.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/hide_spots.h"
#include "gameplay/layers.h"
#include "gameplay/level_manager.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/parents/parent_ik_controller.h"
#include "gameplay/templates/shapes.h"
#include "gameplay/tween_upandown.h"
#include "gameplay/weapon_position.h"

using namespace engine;

namespace {

GameObject* Marker(const std::string& name, Vector3 position, Transform* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(position);
  return g;
}

GameObject* BuildMap(const MapData& m) {
  GameObject* root = GameObject::Create(m.name);
  Transform* rt = root->transform();
  auto* lm = root->AddComponent<LevelManager>();
  root->AddComponent<LevelInfo>();
  BuildShape(m.floor, rt);
  // Past the walls the map goes on as plain ground, a shade darker than the floor, so that no view
  // of the map shows empty space; it has no collider and so no part in the navigation mesh.
  ShapeData ground = m.floor;
  ground.name = "Ground";
  ground.shape = "box";
  ground.collider = false;
  ground.rotation = Vector3::zero();
  ground.size = Vector3(400, 0.1f, 400);
  ground.position.y = m.floor.position.y + m.floor.size.y * 0.5f - 0.12f;
  ground.color = Color(m.floor.color.r * 0.72f, m.floor.color.g * 0.72f, m.floor.color.b * 0.72f, 1.0f);
  BuildShape(ground, rt);
  BuildShapes("Walls", m.walls, rt);
  BuildShapes("Obstacles", m.obstacles, rt);
  // Hideable objects: solid, and known to the player's hide zone by their tag and component.
  GameObject* hideables = GameObject::Create("HideAbles", rt);
  for (ShapeData s : m.hideables) {
    s.tag = "HideAble";
    s.collider = true;
    GameObject* g = BuildShape(s, hideables->transform());
    g->layer = game_layers::kHideAble;
    g->AddComponent<itemHideAble>();
  }
  GameObject* decorations = GameObject::Create("Decorations", rt);
  for (const DecorationData& d : m.decorations) {
    ShapeData s = d.piece;
    s.collider = false;
    BuildShape(s, decorations->transform())->AddComponent<TweenUpandown>()->type = d.type;
  }
  GameObject* spots = GameObject::Create("HidePos", rt);
  GameObject* posts = GameObject::Create("ParentPos", rt);
  GameObject* line = GameObject::Create("CutScenePos", rt);
  for (size_t i = 0; i < m.hidePos.size(); ++i)
    lm->hidePos.push_back(Marker("HidePos_" + std::to_string(i), m.hidePos[i], spots->transform()));
  for (size_t i = 0; i < m.ParentPos.size(); ++i)
    lm->ParentPos.push_back(Marker("ParentPos_" + std::to_string(i), m.ParentPos[i], posts->transform())->transform());
  for (size_t i = 0; i < m.CutScenePos.size(); ++i)
    lm->CutScenePos.push_back(Marker("CutScenePos_" + std::to_string(i), m.CutScenePos[i], line->transform())->transform());
  lm->HideGroup = GameObject::Create("HideGroup", rt);
  lm->centerAreaRandomSpawm = Marker("SideProps", m.centerAreaRandomSpawm, rt)->transform();
  lm->size = m.size;
  // Every layout starts hidden; the map's first frame shows one of them.
  GameObject* layouts = GameObject::Create("Layouts", rt);
  for (const LayoutData& l : m.layoutList) {
    GameObject* g = BuildShapes(l.name, l.obstacles, layouts->transform());
    g->SetActive(false);
    lm->layoutList.push_back(g);
  }
  return root;
}

GameObject* BuildProp(const PropData& p) {
  GameObject* root = GameObject::Create(p.name);
  auto* prop = root->AddComponent<DestroyableObjectScript>();
  prop->ElementIcon = p.ElementIcon;
  prop->targetClass = TargetClass::SideTarget;
  // One box for the whole prop; the pieces of the model carry none.
  std::vector<ShapeData> pieces = p.part;
  for (ShapeData& s : pieces) s.collider = false;
  prop->part = BuildShapes("Model", pieces, root->transform());
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter(p.collider.position);
  box->SetSize(p.collider.size);
  prop->collider = box;
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  prop->rb = rb;
  // Off until play starts.
  auto* arrow = root->AddComponent<OffScreenIndicator>();
  arrow->markerSprite = "arrow_target";
  arrow->SetEnabled(false);
  prop->arrow = arrow;
  return root;
}

// The parent's rig for the "Parent" controller: the body on a spine that bobs, two arms of upper
// arm, forearm and hand (the hand IK's bones), and the head the look-at turns. The pieces carry no
// colliders: the only contact a parent has is its catch zone, so that a player's catch box is
// counted once per step.
GameObject* BuildParentRig(const ParentData& p, Transform* root) {
  GameObject* model = GameObject::Create("Model", root);
  const Vector3 spineAt(0, 1.1f, 0);
  GameObject* spine = Marker("Spine", spineAt, model->transform());
  float shoulder = 0.0f, width = 0.0f;
  Color skin = Color::white();
  for (ShapeData s : p.body) {
    s.collider = false;
    s.position = s.position - spineAt;
    BuildShape(s, spine->transform());
    if (s.name == "Head") {
      shoulder = s.position.y - s.size.y * 0.75f;
      skin = s.color;
    } else if (s.name == "Body") {
      width = s.size.x * 0.5f;
    }
  }
  for (int side : {1, -1}) {
    const std::string n = side > 0 ? "R" : "L";
    GameObject* upper = Marker("Arm" + n, Vector3(side * (width + 0.12f), shoulder, 0), spine->transform());
    GameObject* fore = Marker("ForeArm" + n, Vector3(0, -0.6f, 0), upper->transform());
    GameObject* hand = Marker(side > 0 ? "RightHand" : "LeftHand", Vector3(0, -0.55f, 0), fore->transform());
    BuildShape(ShapeData{"UpperArm" + n, "capsule", Vector3(0, -0.3f, 0), {}, Vector3(0.22f, 0.3f, 0.22f), skin, "Untagged", false},
               upper->transform());
    BuildShape(ShapeData{"Forearm" + n, "capsule", Vector3(0, -0.27f, 0), {}, Vector3(0.2f, 0.27f, 0.2f), skin, "Untagged", false},
               fore->transform());
    BuildShape(ShapeData{"Fist" + n, "sphere", Vector3::zero(), {}, Vector3(0.22f, 0.22f, 0.22f), skin, "Untagged", false},
               hand->transform());
  }
  return model;
}

GameObject* BuildParent(const ParentData& p) {
  GameObject* root = GameObject::Create(p.name);
  auto* pc = root->AddComponent<ParentController>();
  pc->parentRole = p.parentRole;
  // Kinematic: the agent moves the parent, the body only carries the catch zone's contacts.
  root->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->SetRadius(0.45f);
  agent->SetHeight(2.8f);
  agent->SetAcceleration(40.0f);
  agent->SetAngularSpeed(720.0f);
  agent->SetStoppingDistance(0.5f);
  // Medium until a restart (revice) raises it to high.
  agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::MedQualityObstacleAvoidance);
  pc->agent = agent;

  GameObject* model = BuildParentRig(p, root->transform());
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(LoadGameAnimator(GameAnimator::Parent));
  pc->anim = animator;
  // In the IK pass the head follows the player; the hands are left to the clips.
  auto* ik = model->AddComponent<ParentIkController>();
  ik->parentController = pc;
  ik->ikActive = true;

  // The hands' reach, on the layer that meets the player's catch box and not its body.
  GameObject* zone = Marker("CatchZone", Vector3(0, 1.2f, 0.5f), root->transform());
  zone->layer = game_layers::kCatchZone;
  auto* reach = zone->AddComponent<BoxCollider>();
  reach->SetSize(Vector3(1.6f, 0.6f, 1.8f));
  reach->SetIsTrigger(true);

  // The catch: the player held up ("PLayerTrack", bound on the parent's first frame) in the
  // parent's arms ("ParentTrack", bound here), held until the player is put down.
  GameObject* cut = GameObject::Create("CatchCutScene", root->transform());
  auto* director = cut->AddComponent<PlayableDirector>();
  director->playOnAwake = false;
  director->extrapolationMode = DirectorWrapMode::Hold;
  director->playableAsset = LoadGameTimeline(GameTimeline::Catch);
  director->SetGenericBinding("ParentTrack", animator);
  pc->catchCutScene = director;
  pc->playableAsset = director->playableAsset;

  // Looking around at the post: a slow turn to one side and back, played and paused by the parent.
  auto* search = root->AddComponent<TweenAnimation>();
  search->type = TweenAnimationType::LocalRotate;
  search->endValueV3 = Vector3(0, 100, 0);
  search->relative = true;
  search->duration = 2.0f;
  search->ease = Ease::InOutSine;
  search->loops = -1;
  search->loopType = LoopType::Yoyo;
  search->autoplay = false;
  search->autoKill = false;
  pc->searchTween = search;

  pc->playerMask = game_layers::PlayerMask();

  // The freeze booster's effect: the parent stands in a block of ice (shown by the booster).
  GameObject* ice = Marker("ForzenFx", Vector3(0, 1.45f, 0), root->transform());
  BuildShape(ShapeData{"Ice", "box", Vector3::zero(), {}, Vector3(1.6f, 2.9f, 1.6f), Color(0.55f, 0.85f, 1.0f, 0.45f),
                       "Untagged", false},
             ice->transform());
  ice->SetActive(false);
  pc->ForzenFx = ice;
  return root;
}

GameObject* BuildWeapon(const WeaponData& w) {
  GameObject* root = GameObject::Create(w.name);
  root->AddComponent<weaponPosition>()->weaponPositionLocation = w.weaponPositionLocation;
  BuildShapes("Model", w.model, root->transform());
  return root;
}

GameObject* BuildEffect(const EffectData& e) {
  GameObject* root = GameObject::Create(e.name);
  Transform* rt = root->transform();
  if (e.t > 0) root->AddComponent<AutoDisableParticle>()->t = e.t;
  if (e.coins > 0) {
    // The coins of a group stand in a row, off until a broken prop shows them.
    auto* list = root->AddComponent<CoinList>();
    const ShapeData coin = e.model.empty() ? ShapeData{} : e.model.front();
    float step = coin.size.x * 1.5f;
    for (int i = 0; i < e.coins; ++i) {
      ShapeData c = coin;
      c.name = "Coin_" + std::to_string(i);
      c.position.x += (static_cast<float>(i) - static_cast<float>(e.coins - 1) / 2.0f) * step;
      c.collider = false;
      GameObject* g = BuildShape(c, rt);
      // Picked up by what touches it: a box taller than the flat coin, at the player's height.
      auto* box = g->AddComponent<BoxCollider>();
      box->SetSize(Vector3(1.0f, 0.8f / std::max(c.size.y, 0.01f), 1.0f));
      box->SetIsTrigger(true);
      g->AddComponent<Coin>();
      g->SetActive(false);
      list->coin.push_back(g);
    }
    return root;
  }
  BuildShapes("Model", e.model, rt);
  if (!e.Hat.empty() || !e.Diaper.empty()) {
    auto* skin = root->AddComponent<RandomSkinForHideBB>();
    for (const ShapeData& s : e.Hat) {
      GameObject* g = BuildShape(s, rt);
      g->SetActive(false);
      skin->Hat.push_back(g);
    }
    for (const ShapeData& s : e.Diaper) {
      GameObject* g = BuildShape(s, rt);
      g->SetActive(false);
      skin->Diaper.push_back(g);
    }
  }
  return root;
}

}  // namespace

void RegisterGameTemplates(const SceneAssets& a) {
  for (const MapData& m : a.maps) Templates::Register(m.name, [m] { return BuildMap(m); });
  for (const PropData& p : a.props.props) Templates::Register(p.name, [p] { return BuildProp(p); });
  for (const ParentData& p : a.parents.parents) Templates::Register(p.name, [p] { return BuildParent(p); });
  for (const WeaponData& w : a.weapons.weapons) Templates::Register(w.name, [w] { return BuildWeapon(w); });
  for (const EffectData& e : a.effects.effects) Templates::Register(e.name, [e] { return BuildEffect(e); });
  RegisterCoinTemplates();
  RegisterBossTemplate(a.boss);
  // The off-screen marker of a hidden baby: an arrow at the screen's edge pointing at it.
  if (!SpriteRegistry::Find("arrow_target"))
    art::RegisterSprite(art::MakeArrow("arrow_target", 96, Color(1.0f, 0.82f, 0.25f), Color(0.08f, 0.1f, 0.16f, 0.9f)));
}
