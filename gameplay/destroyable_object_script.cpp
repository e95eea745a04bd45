// Breaking props: the pooled objects a prop shows when broken, the break on a weapon's touch, and
// a main target's found sequence (baby out, icon flight to the HUD in real time, then the count).
#include "gameplay/destroyable_object_script.h"
#include "engine/core/app_log.h"

#include <array>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/coin_list.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/ui_port.h"

using namespace engine;

namespace {
// Props borrow what they will reveal in Start and then wait for a trigger touch. OnTriggerEnter
// filters the touch by tag, marks the prop as broken, and either shows coins or hands over to
// DestroyMainTarget. That method sends the icon towards its HUD slot, and half a second later
// FoundStep raises the score and reports the find to MasterLevel. Start and OnTriggerEnter both
// return at once without a GameController1, so the controller must exist first. Explosive shares
// the hit box test, while Trap runs on a timer begun by StartTrapping.
constexpr std::array<const char*, 6> kHitBoxTags = {"PlayerHitBoxSword",   "PlayerHitBoxAssasin", "PlayerHitBoxHunter",
                                                    "PlayerHitBoxCaptain", "PlayerHitBoxGun",     "PlayerHitBoxTrapper"};

// A pooled copy made a child of the prop, keeping its local values or its world placement.
GameObject* TakeFrom(ObjectPooling* pool, Transform* prop, bool keepLocal) {
  GameObject* g = pool ? pool->GetObject() : nullptr;
  // SetParent's flag asks for the world placement to be kept, the reverse of keepLocal, hence the
  // negation.
  if (g) g->transform()->SetParent(prop, !keepLocal);
  return g;
}

// Accepts an empty reference, so optional parts of a prop can be passed without a test at the
// call.
void SetOn(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

bool IsPlayerHitBoxTag(const std::string& tag) {
  for (const char* t : kHitBoxTags)
    if (tag == t) return true;
  return false;
}

// Wider than the test Explosive uses: "MonsterSlimPlayer" breaks a prop but does not set off an
// Explosive.
bool IsBreakingTag(const std::string& tag) { return IsPlayerHitBoxTag(tag) || tag == "MonsterSlimPlayer"; }

void DestroyableObjectScript::Start() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  engine::AppLog::LogError(gc->coinGroup ? gc->coinGroup->gameObject()->name : std::string());
  if (GameObject* group = TakeFrom(gc->coinGroup.get(), transform(), true)) {
    // The coins are kept one by one in CoinShow so that the break can show either the first or all
    // of them.
    if (auto* list = group->GetComponent<CoinList>())
      for (auto& c : list->coin) CoinShow.push_back(c);
    Vector3 p = transform()->position();
    // The height is a fixed world value whatever the prop's own: a prop at (4, 2, 7) gets its
    // coins at (4, 0.5, 7). This has to follow the parenting, which would otherwise move the group
    // again.
    group->transform()->SetPosition(Vector3(p.x, 0.5f, p.z));
  }
  // Side props stop here, so their baby, effects and icon stay empty; only the main target path
  // uses those.
  if (targetClass != TargetClass::MainTarget) return;
  engine::AppLog::Errorf("Get baby {}", Time::time());
  // Where the baby sits inside the prop is the pooled copy's own local position.
  BabyHide = TakeFrom(gc->babyPool.get(), transform(), true);
  if (BabyHide) BabyHide->transform()->SetLocalScale(Vector3(3, 3, 3));
  Vfx = gc->VfxSmoke ? gc->VfxSmoke->GetObject() : nullptr;
  VFXLightBolt = gc->VfxLightBolt ? gc->VfxLightBolt->GetObject() : nullptr;
  for (GameObject* fx : {Vfx.get(), VFXLightBolt.get()}) {
    if (!fx) continue;
    fx->SetActive(false);
    // Unlike TakeFrom, this keeps the world values, so the prop's scale and rotation do not alter
    // the effect; the next line then moves it onto the prop.
    fx->transform()->SetParent(transform(), true);
    fx->transform()->SetPosition(transform()->position());
  }
  if (BabyHide) BabyHide->SetActive(true);
  // The flying icon, off until the prop breaks.
  UIPort* hub = UIPort::Ins.get();
  GameObject* tpl = hub ? hub->targetImageTarget.get() : nullptr;
  Transform* hud = hub ? hub->GamePlayPanelTransform() : nullptr;
  if (tpl && hud) {
    // The icon is a copy under the HUD panel, so each main target can move and hide its own
    // without touching the template.
    GameObject* copy = Instantiate(tpl, hud);
    image = copy->GetComponent<Image>();
    copy->transform()->SetLocalScale(Vector3(2, 2, 2));
    copy->SetActive(false);
    if (image) image->sprite = ElementIcon;
    else engine::AppLog::Errorf("DestroyableObjectScript '{}': the flying icon '{}' has no Image", gameObject()->name, tpl->name);
  } else {
    engine::AppLog::Errorf("DestroyableObjectScript '{}': no flying icon template (UIManager.targetImageTarget '{}') or HUD",
                  gameObject()->name, hub ? hub->targetImageTarget.name : std::string());
  }
}

void DestroyableObjectScript::OnTriggerEnter(Collider* other) {
  GameController1* gc = GameController1::Ins.get();
  if (!other || !gc) return;
  // A side prop dropped on the lobby before play goes to another random point of the area.
  if (other->CompareTag("LobbyPlace") && gc->GameStage != GameStage::InGame && targetClass == TargetClass::SideTarget) {
    if (MasterLevel::Ins) CrrlevelManager = MasterLevel::Ins->currentLevelManager;
    if (LevelManager* lm = CrrlevelManager.get(); lm && lm->centerAreaRandomSpawm) {
      // The offsets are half the area's size either way from its centre: a size.x of 10 gives r1
      // between -5 and 5. The height stays that of the centre.
      float r1 = Random::Range(-lm->size.x / 2.0f, lm->size.x / 2.0f);
      float r2 = Random::Range(-lm->size.z / 2.0f, lm->size.z / 2.0f);
      transform()->SetPosition(lm->centerAreaRandomSpawm->position() + Vector3(r1, 0.0f, r2));
    }
  }
  // The broken prop's object stays alive, so temp is what keeps a second hit box from paying out
  // again.
  if (!IsBreakingTag(other->tag()) || temp) return;

  gc->ClickHaptic();
  temp = true;
  if (rb) rb->SetUseGravity(false);
  gc->CoinEffect(gameObject());
  // A trigger no longer blocks movement, so characters can walk through the broken prop.
  if (collider) collider->SetIsTrigger(true);
  transform()->SetRotation(Quaternion::identity());
  if (Rigidbody* own = GetComponent<Rigidbody>()) own->SetIsKinematic(true);
  if (targetClass == TargetClass::MainTarget) {
    SetOn(Vfx, true);
    DestroyMainTarget();
  } else {
    SetOn(part, false);
    // A bonus level shows every coin of the group; other levels show just the first, and an empty
    // list shows nothing.
    if (gc->levelType == LevelType::BonusLevel) {
      for (auto& c : CoinShow) SetOn(c, true);
    } else if (!CoinShow.empty()) {
      SetOn(CoinShow.front(), true);
    }
  }
  if (SfxScript::SFXins) SfxScript::SFXins->playSoundByScript(SfxScript::SFXins->BreakThings);
  if (GameObject* fx = gc->destroyTree ? gc->destroyTree->GetObject() : nullptr) {
    // The rotation was reset to identity above, so the burst stands upright even if the prop had
    // tipped over.
    fx->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    fx->SetActive(true);
  }
}

// This prop is still in MasterLevel's targetList while the icon flies, because FoundStep reports
// it only afterwards. That is why a list size of 1, not 0, means the last baby.
void DestroyableObjectScript::DestroyMainTarget() {
  transform()->SetRotation(Quaternion::identity());
  SetOn(BabyHide, true);
  if (part) {
    float s = part->transform()->localScale().x / 10.0f;
    Tween::Scale(part->transform(), Vector3(s, s, s), 0.3f);
  }
  if (image) {
    // The icon is placed at the prop's screen point before it is switched on, so it is not seen at
    // its old place first. Without a main camera it starts from where it already is.
    if (Camera* cam = Camera::main()) image->transform()->SetPosition(cam->WorldToScreenPoint(transform()->position()));
    image->gameObject()->SetActive(true);
  }
  SetOn(part, false);
  if (collider) collider->SetEnabled(false);
  if (rb) rb->SetIsKinematic(true);
  // SetUpdate(true) ignores the time scale, so the find is still counted if play is paused in mid
  // flight. Both branches take 0.5 s and end in FoundStep.
  if (image && uiPos) {
    Tween::Move(image->transform(), uiPos->position(), 0.5f).SetUpdate(true).OnComplete([this] { FoundStep(); }, this);
  } else {
    // No icon to fly: the find still counts after the flight's time.
    Tween::DelayedCall(0.5f, [this] { FoundStep(); }, true, this);
  }
  // The last baby: every parent stops now, before the list empties.
  if (MasterLevel::Ins && MasterLevel::Ins->targetList.size() == 1)
    if (GameController1* gc = GameController1::Ins.get())
      for (auto& parent : gc->parentsController)
        if (parent) parent->_isNullTarget = true;
}

void DestroyableObjectScript::FoundStep() {
  if (arrow) arrow->SetEnabled(false);
  // The sum saturates, so a score at the integer limit stays there and does not wrap to a negative
  // number.
  PlayerPrefs::SetInt(Helper::PLayerScore, SaturatedSum(PlayerPrefs::GetInt(Helper::PLayerScore, 0), 1));
  if (MasterLevel::Ins) MasterLevel::Ins->CompleteFoundTarget(this, id);
  if (image) image->gameObject()->SetActive(false);
}

void DestroyableObjectScript::EnableArrow() {
  if (arrow) arrow->SetEnabled(true);
}

// No once-only mark and no stage test: every weapon touch blows the pieces again until the
// object is gone at the end of the frame.
void Explosive::OnTriggerEnter(Collider* other) {
  if (!other || !IsPlayerHitBoxTag(other->tag())) return;
  // The centre is read once, so all pieces are pushed away from the same point; pieces without a
  // Rigidbody stay put.
  Vector3 at = transform()->position();
  for (auto& piece : part)
    if (piece)
      if (auto* body = piece->GetComponent<Rigidbody>()) body->AddExplosionForce(_explosionForce, at, _explosionRadius, 1.0f);
  SetOn(CoinShow, true);
  Object::Destroy(gameObject());
}

// characterUseWeapon must be set before this call, since it is copied to the pieces here and not
// updated later.
void Trap::StartTrapping() {
  for (size_t i = 0; i < trap.size(); ++i) {
    GameObject* piece = trap[i].get();
    if (!piece) continue;
    piece->SetActive(true);
    piece->transform()->SetLocalPosition(Vector3::zero());
    // Both ends are local positions, so a piece and its marker need matching parent spaces. The
    // move takes 1 s of the 3 s before DisableObject, leaving about 2 s at the marker.
    if (i < pos.size() && pos[i]) Tween::LocalMove(piece->transform(), pos[i]->transform()->localPosition(), 1.0f);
    else engine::AppLog::Errorf("Trap '{}': piece {} has no marker ({} markers)", gameObject()->name, i, pos.size());
    if (auto* wc = piece->GetComponent<WeaponCollision>()) wc->characterUseWeapon = characterUseWeapon;
  }
  // The method is named by a string, which must match the name registered for Trap below.
  Invoke("DisableObject", 3.0f);
}

void Trap::DisableObject() {
  // Switches off the whole trap object, not just its pieces, before they return to the centre, so
  // the jump back is not seen.
  gameObject()->SetActive(false);
  for (auto& piece : trap)
    if (piece) piece->transform()->SetLocalPosition(Vector3::zero());
}

HS_METHODS(DestroyableObjectScript) {
  engine::MethodRegistry::Add("DestroyMainTarget", &DestroyableObjectScript::DestroyMainTarget);
  engine::MethodRegistry::Add("EnableArrow", &DestroyableObjectScript::EnableArrow);
}

HS_METHODS(Trap) {
  engine::MethodRegistry::Add("StartTrapping", &Trap::StartTrapping);
  engine::MethodRegistry::Add("DisableObject", &Trap::DisableObject);
}
