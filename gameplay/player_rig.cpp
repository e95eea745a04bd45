// Shapes of the player model hang under bones that the "Player" clips animate: Hips (the body and
// the diapers), Head (the head and the hats) and the two arms with their hands (the weapon hangs
// under HandR). The root carries the body (a capsule, and the box made solid at play start); the
// catch box that the parents' catch zones meet is a child on its own layer (gameplay/layers.h).
#include "gameplay/player_rig.h"

#include "engine/anim/animator.h"
#include "engine/art/sound_art.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "gameplay/data/game_files.h"
#include "gameplay/animation_event.h"
#include "gameplay/character.h"
#include "gameplay/hide_spots.h"
#include "gameplay/layers.h"
#include "gameplay/templates/shapes.h"
#include "sdk/ikkit/interaction.h"

using namespace engine;

namespace {

constexpr float kUnit = 1.0f / kPlayerStandScale;

GameObject* Node(const std::string& name, Transform* parent, Vector3 local, bool active = true) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(local);
  g->SetActive(active);
  return g;
}

// A piece without a collider (the player's colliders sit on its root).
GameObject* Piece(const std::string& name, const char* shape, Vector3 pos, Vector3 size, Color color, Transform* parent) {
  ShapeData s;
  s.name = name;
  s.shape = shape;
  s.position = pos;
  s.size = size;
  s.color = color;
  s.collider = false;
  return BuildShape(s, parent);
}

// A piece of the model data under the bone it moves with, keeping where the data put it.
GameObject* Attach(const ShapeData& data, Transform* model, Transform* bone) {
  ShapeData s = data;
  s.collider = false;
  GameObject* g = BuildShape(s, model);
  g->transform()->SetParent(bone, true);
  return g;
}

// Two soft steps in half a second, looped while the player runs: low, short noise thuds, the
// second a little duller, so that the loop reads as left and right feet.
std::shared_ptr<AudioClip> FootstepClip() {
  if (auto c = AudioClip::Find("footSFX")) return c;
  using namespace engine::art;
  Pcm loop;
  loop.samples.assign(static_cast<size_t>(loop.sampleRate / 2), 0.0f);
  const Envelope thud{0.002f, 0.03f, 0.25f, 0.04f};
  loop = MixInto(loop, NoiseBurst(0.08f, thud, 0.45f, 900.0f, 11), 0.02f);
  loop = MixInto(loop, NoiseBurst(0.08f, thud, 0.4f, 700.0f, 23), 0.27f);
  return RegisterClip("footSFX", loop);
}

std::shared_ptr<AudioClip> SilentClip(const char* name, float seconds) {
  if (auto c = AudioClip::Find(name)) return c;
  auto c = AudioClip::CreateSilent(name, seconds);
  AudioClip::Register(c);
  return c;
}

}  // namespace

Character* BuildPlayer(const PlayerModelData& data) {
  game_layers::Register();
  game_layers::ApplyCollisionRules();
  GameObject* player = GameObject::Create("Player");
  player->tag = "Character";
  player->layer = game_layers::kPlayer;
  Transform* root = player->transform();
  root->SetPosition(data.position);
  root->SetLocalScale(Vector3::one() * kPlayerStandScale);
  auto* rb = player->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  // The first collider is the simulated body.
  auto* body = player->AddComponent<CapsuleCollider>();
  body->SetCenter(Vector3(0, 0.35f, 0) * kUnit);
  body->SetRadius(0.3f * kUnit);
  body->SetHeight(0.7f * kUnit);
  auto* c = player->AddComponent<Character>();
  c->box = player->AddComponent<BoxCollider>();
  c->box->SetCenter(Vector3(0, 0.3f, 0) * kUnit);
  c->box->SetSize(Vector3(0.6f, 0.6f, 0.6f) * kUnit);
  c->box->SetIsTrigger(true);  // solid once play starts
  // The catch box on its own layer, the one the parents' catch zones meet: the body and the box
  // on the root never reach a catch zone at any size, and a switched-off catch box (the shield,
  // the carton) is not caught at all.
  GameObject* catchBox = GameObject::Create("PlayerBox", root);
  catchBox->tag = "Character";
  catchBox->layer = game_layers::kPlayerBox;
  c->playerBox = catchBox->AddComponent<BoxCollider>();
  c->playerBox->SetCenter(Vector3(0, 0.6f, 0) * kUnit);
  c->playerBox->SetSize(Vector3(0.7f, 1.2f, 0.7f) * kUnit);
  c->playerBox->SetIsTrigger(true);
  c->hitSound = SilentClip("HitSFX", 0.3f);

  GameObject* rig = GameObject::Create("Rig", root);
  rig->transform()->SetLocalScale(Vector3::one() * kUnit);
  Transform* rt = rig->transform();

  // The animated model.
  GameObject* model = GameObject::Create("Model", rt);
  Transform* mt = model->transform();
  Transform* hips = Node("Hips", mt, {0, 0.35f, 0})->transform();
  Transform* head = Node("Head", hips, {0, 0.6f, 0})->transform();
  const Color skin{0.98f, 0.84f, 0.63f, 1.0f};
  for (const ShapeData& s : data.body) Attach(s, mt, s.name == "Head" ? head : hips);
  for (const char* side : {"R", "L"}) {
    const float x = side[0] == 'R' ? 0.3f : -0.3f;
    Transform* arm = Node(std::string("Arm") + side, hips, {x, 0.3f, 0})->transform();
    Piece(std::string("ArmMesh") + side, "capsule", {0, -0.15f, 0}, {0.16f, 0.16f, 0.16f}, skin, arm);
    Node(std::string("Hand") + side, arm, {0, -0.32f, 0.05f});
  }
  c->hand = hips->Find("ArmR/HandR");
  for (const ShapeData& s : data.Diapers) c->Diapers.push_back(Attach(s, mt, hips));
  for (const ShapeData& s : data.Hats) c->Hats.push_back(Attach(s, mt, head));
  for (auto* list : {&c->Diapers, &c->Hats})
    for (auto& g : *list) g->SetActive(false);
  auto* animator = model->AddComponent<Animator>();
  animator->avatar.head = "Head";
  animator->avatar.rightHand = "HandR";
  animator->avatar.leftHand = "HandL";
  animator->SetRuntimeAnimatorController(LoadGameAnimator(GameAnimator::Player));
  c->animator = animator;
  model->AddComponent<AnimationEvent>()->character = c;

  c->cameraFollowThis = Node("CameraTarget", rt, {0, 0.8f, 0})->transform();
  c->Pivot = Node("Pivot", rt, {0, 0.6f, 0})->transform();
  c->pickupObject = Node("PickUp", rt, {0, 0.6f, 0})->AddComponent<sdk::InteractionObject>();

  // The weapon's reach in front of the player. Every role's tag breaks props; the captain's also
  // hurts the boss, so the player can win a boss fight. The hit box's grandparent is the player
  // object: the one a boss hit makes grow.
  GameObject* hitBox = Node("HitBox", rt, {0, 0.5f, 0.9f}, false);
  hitBox->tag = "PlayerHitBoxCaptain";
  auto* hit = hitBox->AddComponent<BoxCollider>();
  hit->SetSize({1.4f, 1.0f, 1.2f});
  hit->SetIsTrigger(true);
  c->hitCollison = hitBox;
  c->WeaponAttackFx = Node("WeaponAttackFx", rt, {0.3f, 0.6f, 0.7f}, false);
  Piece("Swing", "box", {}, {1.0f, 0.05f, 0.3f}, {1, 1, 1, 0.6f}, c->WeaponAttackFx->transform());

  // The reach shown on the floor during play.
  GameObject* sight = Node("HitSight", rt, {0, 0.02f, 0}, false);
  auto* zone = sight->AddComponent<SphereCollider>();
  zone->SetRadius(1.5f);
  zone->SetIsTrigger(true);
  sight->AddComponent<CharacterHitSight>()->character = c;
  Piece("Ring", "cylinder", {0, 0, 0.9f}, {1.6f, 0.01f, 1.6f}, {1, 1, 1, 0.35f}, sight->transform());
  c->hitSight = sight;

  // Shows the hide button beside a hideable object in reach.
  GameObject* hideZone = Node("HideZone", rt, {0, 0.6f, 0});
  hideZone->layer = game_layers::kHideZone;
  auto* hideRange = hideZone->AddComponent<HIdeController>();
  auto* hideSphere = hideZone->AddComponent<SphereCollider>();
  hideSphere->SetRadius(hideRange->hideRange);
  hideSphere->SetIsTrigger(true);

  c->footStepFX = Node("FootStepFx", rt, {0, 0.05f, -0.25f}, false);
  Piece("Dust", "sphere", {}, {0.25f, 0.12f, 0.25f}, {0.85f, 0.8f, 0.7f, 0.7f}, c->footStepFX->transform());
  c->footStepSound = Node("FootStepSound", rt, {}, false);
  auto* steps = c->footStepSound->AddComponent<AudioSource>();
  steps->clip = FootstepClip();
  steps->loop = true;
  c->shield = Node("Shield", rt, {0, 0.6f, 0}, false);
  Piece("Bubble", "sphere", {}, {1.6f, 1.6f, 1.6f}, {0.4f, 0.8f, 1.0f, 0.35f}, c->shield->transform());
  return c;
}
