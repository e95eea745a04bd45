// The small breakables: an explosive blows its pieces apart on a weapon's touch (and only a
// weapon's), a trap springs its pieces out to their markers and folds them away 3 s later.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "gameplay/destroyable_object_script.h"

using namespace engine;

namespace {

// Builds an explosive and a trap from bare objects and steps the engine by hand. For the
// explosive, Touch drops a tagged trigger on it, and the coin, a Ref to the explosive and the
// speed of the pieces show whether it blew. The trap is started by a direct call, and its pieces
// are followed by local position until the root switches off. Each test creates its Engine before
// any object.
constexpr float kDt = 1.0f / 50.0f;  // one physics step a frame

// A trigger of `tag` that appears on `at`.
GameObject* Touch(const std::string& tag, Vector3 at) {
  GameObject* g = GameObject::Create("Hit");
  g->tag = tag;
  g->transform()->SetPosition(at);
  // Kinematic, so the trigger stays where it was put instead of falling.
  g->AddComponent<Rigidbody>()->SetIsKinematic(true);
  g->AddComponent<BoxCollider>()->SetIsTrigger(true);
  return g;
}

struct Blast {
  Explosive* explosive;
  std::vector<Rigidbody*> pieces;
  GameObject* coin;
};

Blast MakeExplosive() {
  GameObject* root = GameObject::Create("Explosive");
  root->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
  auto* e = root->AddComponent<Explosive>();
  Blast b{e, {}, GameObject::Create("Coin")};
  // Starts switched off, so an active coin later means the blast revealed it.
  b.coin->SetActive(false);
  e->CoinShow = b.coin;
  // One piece on each side, clear of the box, which reaches only to 1 on x. The sign of each x
  // speed then tells whether the piece flew away from the centre.
  for (float x : {-3.0f, 3.0f}) {
    GameObject* piece = GameObject::Create("Piece");
    piece->transform()->SetPosition(Vector3(x, 0, 0));
    auto* rb = piece->AddComponent<Rigidbody>();
    // With gravity the pieces would fall, and the cases that must not blow could not expect a
    // speed of exactly zero.
    rb->SetUseGravity(false);
    piece->AddComponent<SphereCollider>()->SetRadius(0.2f);
    e->part.push_back(piece);
    b.pieces.push_back(rb);
  }
  return b;
}

TEST(Breakables, AnExplosiveBlowsItsPiecesOnAWeaponsTouchOnly) {
  struct Case { const char* tag; bool blows; };
  for (Case c : {Case{"PlayerHitBoxSword", true}, Case{"PlayerHitBoxTrapper", true}, Case{"MonsterSlimPlayer", false},
                 Case{"Character", false}}) {
    Engine engine;
    Blast b = MakeExplosive();
    // The Ref tests as null once the explosive is destroyed, which the raw pointer in b cannot
    // show.
    Ref<Explosive> alive = b.explosive;
    engine.Frame(kDt);
    Touch(c.tag, Vector3::zero());
    engine.Run(3, kDt);
    EXPECT_EQ(b.coin->activeSelf(), c.blows) << c.tag;
    EXPECT_EQ(!alive, c.blows) << c.tag << ": the explosive is gone";
    if (c.blows) {
      EXPECT_LT(b.pieces[0]->velocity().x, -1.0f) << c.tag << ": away from the centre";
      EXPECT_GT(b.pieces[1]->velocity().x, 1.0f) << c.tag;
    } else {
      EXPECT_EQ(b.pieces[0]->velocity(), Vector3::zero()) << c.tag;
    }
  }
}

TEST(Breakables, ATrapSpringsOutToItsMarkersAndFoldsAwayAfterThreeSeconds) {
  Engine engine;
  GameObject* root = GameObject::Create("Trap");
  auto* trap = root->AddComponent<Trap>();
  trap->characterUseWeapon = GameObject::Create("User");
  for (float x : {1.0f, -2.0f}) {
    GameObject* piece = GameObject::Create("Piece", root->transform());
    piece->AddComponent<WeaponCollision>();
    piece->SetActive(false);
    // The two lists run in parallel: piece i springs to marker i, so both are filled in the same
    // pass.
    trap->trap.push_back(piece);
    GameObject* marker = GameObject::Create("Marker", root->transform());
    marker->transform()->SetLocalPosition(Vector3(x, 0, 2));
    trap->pos.push_back(marker);
  }
  engine.Frame(kDt);
  trap->StartTrapping();
  // Checked before any further frame, so StartTrapping itself has to switch the pieces on and hand
  // them the user.
  for (auto& p : trap->trap) {
    EXPECT_TRUE(p->activeSelf());
    EXPECT_EQ(p->GetComponent<WeaponCollision>()->characterUseWeapon.get(), trap->characterUseWeapon.get());
  }
  engine.RunSeconds(1.1f, kDt);
  EXPECT_EQ(trap->trap[0]->transform()->localPosition(), Vector3(1, 0, 2));
  EXPECT_EQ(trap->trap[1]->transform()->localPosition(), Vector3(-2, 0, 2));
  EXPECT_TRUE(root->activeSelf());
  // 1.1 s and 2.0 s make 3.1 s, just past the 3 s limit.
  engine.RunSeconds(2.0f, kDt);
  EXPECT_FALSE(root->activeSelf()) << "3 s after the start";
  for (auto& p : trap->trap) EXPECT_EQ(p->transform()->localPosition(), Vector3::zero());
}

}  // namespace
