// Coin pick-up. On a bonus level a revealed coin only counts toward the level's reward (the win
// pays CoinTaken); elsewhere it goes to the wallet at once. Magnet coins always go to the wallet
// and never count toward a bonus reward.
#include "gameplay/coin.h"

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"

using namespace engine;

HS_METHODS(CoinFake) { engine::MethodRegistry::Add<CoinFake>("turnOnBox", &CoinFake::turnOnBox); }

void Coin::Start() {
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
}

void Coin::OnTriggerEnter(Collider* other) {
  GameController1* gc = GameController1::Ins;
  if (!other || !gc) return;
  if (other->CompareTag("Character")) {
    gc->CoinTaken += kValue;
    if (gc->levelType != LevelType::BonusLevel) gc->PickUpCoin(kValue);
    gc->CoinEffect(gameObject());
    gameObject()->SetActive(false);
  }
  if (other->CompareTag("Wall")) gameObject()->SetActive(false);
}

void CoinFake::Start() {
  // Off for the first frame so that a coin made inside the player's reach is not taken at once.
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  Invoke("turnOnBox", 0.0f);
}

void CoinFake::turnOnBox() {
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
}

void CoinFake::OnTriggerEnter(Collider* other) {
  GameController1* gc = GameController1::Ins;
  if (!other || !gc) return;
  if (other->CompareTag("Character")) {
    gc->PickUpCoin(Coin::kValue);
    if (SfxScript* sfx = SfxScript::SFXins) sfx->playSoundByScript(sfx->CoinPlus);
    gc->CoinEffect(gameObject());
    gameObject()->SetActive(false);
  }
  if (other->CompareTag("MagnetInfluence")) {
    check = true;
    Transform* zoneParent = other->transform()->parent();
    temp = zoneParent ? zoneParent->gameObject() : nullptr;
  }
}

void CoinFake::Update() {
  if (!check || !temp) return;
  // The local position steers toward the magnet's world position: the coins sit under a parent at
  // the world origin (GameController1::baseCoin).
  Transform* t = transform();
  t->SetLocalPosition(Vector3::MoveTowards(t->localPosition(), temp->transform()->position(), 20.0f * Time::deltaTime()));
}
