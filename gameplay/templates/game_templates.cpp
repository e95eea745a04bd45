// Template trees. References between a template's objects are kept by the copy (Instantiate
// remaps them), so the components point at their own children here.
#include "gameplay/templates/game_templates.h"

#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/core/templates.h"
#include "gameplay/coin_list.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/level_manager.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/templates/shapes.h"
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
  BuildShapes("Walls", m.walls, rt);
  BuildShapes("Obstacles", m.obstacles, rt);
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

GameObject* BuildParent(const ParentData& p) {
  GameObject* root = GameObject::Create(p.name);
  root->AddComponent<ParentController>()->parentRole = p.parentRole;
  BuildShapes("Body", p.body, root->transform());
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
      GameObject* g = BuildShape(c, rt);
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
}
