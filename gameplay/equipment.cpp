// The controller's equipment, first-run ownership, stat boosts and parent spawning. Weapon and
// skin ids are global over the catalogue's lists; a stored id turns back into a list and a
// position by taking off the lengths of the lists before it.
#include "engine/anim/animator.h"
#include "engine/core/app_log.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/weapon_position.h"

using namespace engine;

// Turns stored or requested ids into models on the player and posts the parents on the map.
// GenWeapon finds the catalogue entry and hangs a copy in the hand, PlaceWeapon then shifts it to
// its own offset, and ChangeWeapon wraps both to replace a held weapon. GenSkin switches
// ready-made hats and diapers on the character instead of creating them. ParentFilter picks posts
// from the hiding spots MasterLevel has drawn, so the level must be loaded first, and SpawmParent
// adds the parents to parentsController.
GameObject* GameController1::GenWeapon(int type, int WeaponIndex) {
  // Kind -1 asks for the stored weapon and replaces the given id as well. Without a Helper it
  // stays -1 and fails the range test below.
  if (type == -1 && Helper::Ins) {
    type = static_cast<int>(Helper::Ins->getWeaponType());
    WeaponIndex = Helper::Ins->getWeaponId();
  }
  if (!itemsData || type < 0 || type >= static_cast<int>(itemsData->listItems.size())) {
    engine::AppLog::Errorf("GenWeapon: no weapon kind {} in the catalogue", type);
    return nullptr;
  }
  const int id = WeaponIndex;
  // With lists of 4 and 3 weapons, kind 1 and id 5 give 5 - 4 = 1, the second weapon of the second
  // list. Id 2 gives -2 and is rejected below. The sum saturates, so an extreme stored id cannot
  // wrap into the valid range.
  for (int k = 0; k < type; ++k)
    WeaponIndex = SaturatedSum(WeaponIndex, -static_cast<int>(itemsData->listItems[static_cast<size_t>(k)].items.size()));
  auto& items = itemsData->listItems[static_cast<size_t>(type)].items;
  if (WeaponIndex < 0 || WeaponIndex >= static_cast<int>(items.size())) {
    engine::AppLog::Errorf("GenWeapon: no weapon with id {} among the kind {} weapons (\"WeaponType\", \"WeaponIndex\")", id, type);
    return nullptr;
  }
  // Points into the catalogue's own list, so writes through it change the shared entry, and the
  // list must not be resized while it is held. It is set before the model and hand are tested, so
  // it can change even when null is returned.
  currentWeapon = &items[static_cast<size_t>(WeaponIndex)];
  GameObject* tpl = currentWeapon->itemPerfab.get();
  Transform* hand = charactor ? charactor->hand.get() : nullptr;
  if (!tpl || !hand) {
    engine::AppLog::Errorf("GenWeapon: weapon {} has no model '{}' or the player has no hand", currentWeapon->id,
                  currentWeapon->itemPerfab.name);
    return nullptr;
  }
  Weapon = Instantiate(tpl, Vector3::zero(), Quaternion::identity(), hand);
  return Weapon.get();
}

// Takes null so that GenWeapon's result can be passed straight in. A weapon without a
// weaponPosition keeps the place it was created at.
void GameController1::PlaceWeapon(GameObject* weapon) {
  if (!weapon) return;
  if (auto* wp = weapon->GetComponent<weaponPosition>()) weapon->transform()->SetLocalPosition(wp->weaponPositionLocation);
}

void GameController1::GenSkin() {
  // The worn pieces go off before anything can return early, so an old and a new skin are not
  // shown together.
  if (crrHat || crrDiaper) {
    if (crrDiaper) crrDiaper->SetActive(false);
    if (crrHat) crrHat->SetActive(false);
  }
  if (!charactor || !itemsData || itemsData->listSkin.empty() || !Helper::Ins) return;
  // Hat ids follow the diaper ids: a hat's place in the list is its id minus the number of diapers.
  int h = SaturatedSum(Helper::Ins->GetSkinIndex(1), -static_cast<int>(itemsData->listSkin[0].items.size()));
  // With 10 diapers, hat id 12 gives 2, the third hat. An id below 10 gives a negative number,
  // which means no hat and is not an error.
  if (h >= 0) {
    if (h < static_cast<int>(charactor->Hats.size())) {
      crrHat = charactor->Hats[static_cast<size_t>(h)];
      if (crrHat) crrHat->SetActive(true);
    } else {
      engine::AppLog::Errorf("GenSkin: the stored hat \"Skin1\" = {} has no model", Helper::Ins->GetSkinIndex(1));
    }
  }
  int d = Helper::Ins->GetSkinIndex(0);
  // A negative diaper id is reported, unlike a negative hat; Awake replaces a stored -1 with 0
  // before this runs.
  if (d >= 0 && d < static_cast<int>(charactor->Diapers.size())) {
    crrDiaper = charactor->Diapers[static_cast<size_t>(d)];
    if (crrDiaper) crrDiaper->SetActive(true);
  } else {
    engine::AppLog::Errorf("GenSkin: the stored diaper \"Skin0\" = {} has no model", d);
  }
}

// With OnceTime set, the swap leaves the old weapon's isUsed mark and the stored ownership alone.
void GameController1::ChangeWeapon(int type, int WeaponIndex, bool OnceTime) {
  if (!OnceTime && currentWeapon) currentWeapon->isUsed = false;
  // The held weapon is taken to be the hand's last child, so this has to run before GenWeapon adds
  // the new one there.
  if (charactor && charactor->hand && charactor->hand->childCount() > 0)
    Object::Destroy(charactor->hand->GetChild(charactor->hand->childCount() - 1)->gameObject());
  PlaceWeapon(GenWeapon(type, WeaponIndex));
  if (!OnceTime) {
    engine::AppLog::Log("Change");
    if (Helper::Ins && currentWeapon) Helper::Ins->SetItemsOwend(TypeBtnName(TypeBtn::item), currentWeapon->id, 1);
  }
}

void GameController1::FristSetItems() {
  if (PlayerPrefs::GetInt("isNull", 0) == 1) return;
  engine::AppLog::Log("Reset");
  // "isNull" marks the gift as given: it is stored with the gift or not at all.
  PlayerPrefs::Transaction gift("first items");
  // The gift is id 0 of each kind: the first weapon of the first list and the first diaper, the
  // one Awake selects by default.
  PlayerPrefs::SetInt(Helper::ItemKey(TypeBtnName(TypeBtn::item), 0), 1);
  PlayerPrefs::SetInt(Helper::ItemKey(TypeBtnName(TypeBtn::skin), 0), 1);
  PlayerPrefs::SetInt("isNull", 1);
}

// Speed and size multiply the present value, so repeats stack: a moveSpeed of 4 becomes 6, then 9.
// Attack speed is set to a fixed 4 and does not stack. An unknown name changes nothing.
void GameController1::UpdateStatusOfPlayer(const std::string& name, int /*time*/) {
  if (!player) return;
  if (name == "MoveSpeed") {
    if (charactor) charactor->moveSpeed *= 1.5f;
  } else if (name == "Size") {
    player->transform()->SetLocalScale(player->transform()->localScale() * 2.0f);
  } else if (name == "AttackSpeed") {
    if (!charactor) return;
    charactor->attackSpeed = 4.0f;
    if (charactor->animator) charactor->animator->SetFloat("AtkSpeed", 4.0f);
  }
}

void GameController1::ParentFilter(Parent parent, GameObject* _momPerfab, GameObject* _dadPerfab) {
  // The two branches differ in kind, so the result is a temporary copy; binding it to a const
  // reference keeps it alive to the end of the method.
  const std::vector<int>& hideIndex = masterLevel ? masterLevel->hideIndex : std::vector<int>{};
  if (hideIndex.empty()) {
    engine::AppLog::LogError("ParentFilter: no hiding spot was drawn, so no parent has a post");
    return;
  }
  switch (parent) {
    case Parent::Mom: SpawmParent(_momPerfab, hideIndex.front(), nullptr); break;
    case Parent::Dad: SpawmParent(_dadPerfab, hideIndex.front(), nullptr); break;
    case Parent::Both:
      // The parents take the first and last spots drawn: {2, 5} sends Mom to post 2 and Dad to
      // post 5. With a single spot both share it.
      SpawmParent(_momPerfab, hideIndex.front(), nullptr);
      SpawmParent(_dadPerfab, hideIndex.back(), nullptr);
      break;
  }
}

void GameController1::SpawmParent(GameObject* perfabOfThisParent, int i, Transform* /*initPos*/) {
  if (!perfabOfThisParent) {
    engine::AppLog::LogError("SpawmParent: the parent template is missing");
    return;
  }
  if (i < 0 || i >= static_cast<int>(ParentInitPos.size()) || !ParentInitPos[static_cast<size_t>(i)]) {
    engine::AppLog::Errorf("SpawmParent: the map has no parent post {} (it has {})", i, ParentInitPos.size());
    return;
  }
  Transform* post = ParentInitPos[static_cast<size_t>(i)].get();
  GameObject* copy = Instantiate(perfabOfThisParent);
  copy->transform()->SetPosition(post->position());
  // Facing depends on where the copy stands, so this must follow SetPosition.
  if (player) copy->transform()->LookAt(player->transform()->position());
  auto* pc = copy->GetComponent<ParentController>();
  if (!pc) {
    engine::AppLog::Errorf("SpawmParent: the template '{}' has no ParentController", perfabOfThisParent->name);
    return;
  }
  pc->waitPos = post;
  // DestroyMainTarget goes through this list to stop the parents when the last baby is found.
  parentsController.push_back(pc);
}
