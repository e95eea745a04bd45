// The boss level's template: the arenas under the arena chooser, the boss (a heavy body left to
// physics, its animator, its marks, its attack hit box and its death effect) and, beside it, the
// trigger zone that makes it attack. The zone hangs outside the boss's body so that a weapon hit
// box touching the zone is not taken for a hit on the boss.
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/templates.h"
#include "engine/physics/colliders.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/data/game_files.h"
#include "gameplay/boss/level_boss.h"
#include "gameplay/templates/game_templates.h"
#include "gameplay/templates/shapes.h"

using namespace engine;

namespace {

GameObject* Node(const std::string& name, Vector3 position, Transform* parent, bool active = true) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(position);
  g->SetActive(active);
  return g;
}

ShapeData Piece(const std::string& name, const char* shape, Vector3 position, Vector3 size, Color color) {
  ShapeData s;
  s.name = name;
  s.shape = shape;
  s.position = position;
  s.size = size;
  s.color = color;
  s.collider = false;
  return s;
}

std::vector<ShapeData> DrawnOnly(std::vector<ShapeData> pieces) {
  for (ShapeData& s : pieces) s.collider = false;
  return pieces;
}

std::shared_ptr<AudioClip> Sound(const std::string& name) {
  if (auto clip = AudioClip::Find(name)) return clip;
  auto clip = AudioClip::CreateSilent(name, 0.7f);  // headless content: a silent clip of the attack's length
  AudioClip::Register(clip);
  return clip;
}

}  // namespace

// A squat horned monster on the "Boss" controller's bones: the body bobs, the arms swing.
GameObject* BuildBossModel(const BossData& b, Transform* parent) {
  GameObject* model = Node("Model", Vector3::zero(), parent);
  const Color skin = b.color;
  const Color dark(skin.r * 0.6f, skin.g * 0.6f, skin.b * 0.6f, 1.0f);
  GameObject* body = Node("Body", Vector3(0, 1.0f, 0), model->transform());
  Transform* bt = body->transform();
  BuildShape(Piece("Belly", "sphere", Vector3::zero(), Vector3(1.7f, 1.8f, 1.4f), skin), bt);
  BuildShape(Piece("Head", "sphere", Vector3(0, 1.05f, 0.1f), Vector3(1.1f, 0.9f, 1.0f), skin), bt);
  BuildShape(Piece("HornR", "capsule", Vector3(0.38f, 1.55f, 0.05f), Vector3(0.18f, 0.28f, 0.18f), Color::white()), bt);
  BuildShape(Piece("HornL", "capsule", Vector3(-0.38f, 1.55f, 0.05f), Vector3(0.18f, 0.28f, 0.18f), Color::white()), bt);
  BuildShape(Piece("EyeR", "sphere", Vector3(0.22f, 1.15f, 0.55f), Vector3(0.22f, 0.26f, 0.1f), Color(1, 0.95f, 0.2f)), bt);
  BuildShape(Piece("EyeL", "sphere", Vector3(-0.22f, 1.15f, 0.55f), Vector3(0.22f, 0.26f, 0.1f), Color(1, 0.95f, 0.2f)), bt);
  BuildShape(Piece("Mouth", "box", Vector3(0, 0.8f, 0.55f), Vector3(0.5f, 0.08f, 0.06f), Color(0.15f, 0.05f, 0.1f)), bt);
  for (int side : {1, -1}) {
    const std::string n = side > 0 ? "R" : "L";
    GameObject* arm = Node("Arm" + n, Vector3(side * 0.85f, 0.35f, 0), bt);
    BuildShape(Piece("Arm" + n + "Mesh", "capsule", Vector3(side * 0.1f, -0.45f, 0), Vector3(0.38f, 0.45f, 0.38f), dark),
               arm->transform());
    BuildShape(Piece("Claw" + n, "sphere", Vector3(side * 0.12f, -0.95f, 0.1f), Vector3(0.45f, 0.35f, 0.5f), dark),
               arm->transform());
  }
  for (int side : {1, -1})
    BuildShape(Piece(side > 0 ? "FootR" : "FootL", "capsule", Vector3(side * 0.45f, 0.2f, 0.1f),
                     Vector3(0.45f, 0.22f, 0.55f), dark),
               model->transform());
  return model;
}

void RegisterBossTemplate(const BossData& data) {
  if (data.name.empty()) return;  // the file did not load: its errors say why
  Templates::Register(data.name, [b = data] {
    GameObject* root = GameObject::Create(b.name);
    root->transform()->SetPosition(b.position);
    Transform* rt = root->transform();

    auto* chooser = root->AddComponent<SpawnBossLevel>();
    GameObject* arenas = Node("Arenas", Vector3::zero(), rt);
    for (const ArenaData& a : b.listLevelBoss) {
      GameObject* arena = BuildShapes(a.name, DrawnOnly(a.pieces), arenas->transform());
      arena->SetActive(false);  // the stored index switches one on
      chooser->listLevelBoss.emplace_back(arena);
    }

    GameObject* bossObject = Node("Boss", b.boss, rt);
    // Heavy, upright and left to physics between attacks: the player does not shove it away.
    auto* body = bossObject->AddComponent<Rigidbody>();
    body->SetMass(200.0f);
    body->SetFreezeRotation(true);
    auto* box = bossObject->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0, 1.3f, 0));
    box->SetSize(Vector3(1.8f, 2.6f, 1.5f));
    BuildBossModel(b, bossObject->transform());
    auto* animator = bossObject->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(LoadGameAnimator(GameAnimator::Boss));
    auto* marker = bossObject->AddComponent<OffScreenIndicator>();
    marker->markerSprite = "arrow_target";
    marker->markerColor = Color(0.9f, 0.3f, 0.3f, 1.0f);

    auto* boss = bossObject->AddComponent<LevelBoss>();
    boss->DieAnimString = b.DieAnimString;
    boss->scaleChange = b.scaleChange;
    boss->numberOfKill = b.numberOfKill;
    boss->attackNomal = Sound(b.attackNomal);
    boss->attackS = Sound(b.attackS);
    GameObject* marks = Node("Marks", Vector3::zero(), bossObject->transform());
    for (const ShapeData& s : DrawnOnly(b.fullBlood)) boss->fullBlood.emplace_back(BuildShape(s, marks->transform()));
    boss->Blood = BuildShapes("Blood", DrawnOnly(b.Blood), bossObject->transform());
    boss->Blood->SetActive(false);
    // The attack's reach in front of the claws; nothing in the game reacts to it.
    GameObject* dame = Node("HitboxDame", Vector3(0, 1.0f, 1.3f), bossObject->transform());
    auto* reach = dame->AddComponent<BoxCollider>();
    reach->SetSize(Vector3(2.0f, 1.6f, 1.2f));
    reach->SetIsTrigger(true);
    boss->HitboxDame = dame;
    GameObject* sight = Node("HitboxSight", Vector3(0, 0.02f, 0), bossObject->transform());
    BuildShape(Piece("Ring", "cylinder", Vector3(0, 0, 1.2f), Vector3(2.2f, 0.01f, 1.4f), Color(1, 0.3f, 0.3f, 0.4f)),
               sight->transform());
    boss->HitboxSight = sight;

    GameObject* zoneObject = Node("BossLevelSign", b.boss + Vector3(0, b.zone.y * 0.5f, 0), rt);
    auto* zone = zoneObject->AddComponent<BoxCollider>();
    zone->SetSize(b.zone);
    zone->SetIsTrigger(true);
    zoneObject->AddComponent<BossLevelSign>()->levelBoss = boss;
    return root;
  });
}
