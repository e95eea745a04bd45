// What the autoplayer sees of a level in play, and the floor it can walk on.
//
// Seen: one look at the scene as a player has it on the screen: where the player, the parents and
// the props stand and which way they face, which props are still whole, which of them the HUD's
// target arrows point at, the boss's body, the time left on the clock. A prop's hidden baby is not
// read: the arrows are what tells a player which props to break.
//
// WalkGrid: the map's navigation mesh sampled on a square grid, with the whole props, the boss and
// the parents' reach blocked out.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/colliders.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/boss/level_boss.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/player_rig.h"
#include "screens/game_play_ui.h"
#include "screens/ui_manager.h"

namespace autoplay {

struct P2 {
  float x = 0, z = 0;
  P2 operator+(P2 o) const { return {x + o.x, z + o.z}; }
  P2 operator-(P2 o) const { return {x - o.x, z - o.z}; }
  P2 operator*(float s) const { return {x * s, z * s}; }
  float Length() const { return std::sqrt(x * x + z * z); }
  P2 Unit() const {
    float l = Length();
    return l > 1e-6f ? P2{x / l, z / l} : P2{};
  }
};
inline P2 Flat(engine::Vector3 v) { return {v.x, v.z}; }
inline float Dist(P2 a, P2 b) { return (a - b).Length(); }
// Yaw of a direction in degrees, 0 along +z and 90 along +x (the engine's heading).
inline float YawOf(P2 d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
inline float YawOf(engine::Vector3 forward) { return YawOf(Flat(forward)); }
// The smallest signed difference b - a of two headings, in -180 .. 180.
inline float TurnBetween(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// A rectangle on the floor, turned by `yaw`: the footprint of a box collider.
struct Footprint {
  P2 center;
  float halfX = 0, halfZ = 0;  // along the box's own right and forward
  P2 right{1, 0}, forward{0, 1};
  // Distance from `p` to the rectangle (0 inside).
  float DistanceTo(P2 p) const {
    P2 d = p - center;
    float u = std::fabs(d.x * right.x + d.z * right.z) - halfX;
    float v = std::fabs(d.x * forward.x + d.z * forward.z) - halfZ;
    float ou = std::max(u, 0.0f), ov = std::max(v, 0.0f);
    return std::sqrt(ou * ou + ov * ov);
  }
  // The point of the rectangle nearest to `p`.
  P2 Nearest(P2 p) const {
    P2 d = p - center;
    float u = std::clamp(d.x * right.x + d.z * right.z, -halfX, halfX);
    float v = std::clamp(d.x * forward.x + d.z * forward.z, -halfZ, halfZ);
    return center + right * u + forward * v;
  }
  float Radius() const { return std::sqrt(halfX * halfX + halfZ * halfZ); }
};

inline bool FootprintOf(const engine::Collider* c, Footprint& out) {
  auto* box = dynamic_cast<const engine::BoxCollider*>(c);
  if (!box) return false;
  const engine::Transform* t = box->transform();
  engine::Vector3 s = engine::Vector3::Scale(box->size(), t->lossyScale());
  out.center = Flat(t->TransformPoint(box->center()));
  out.right = Flat(t->right()).Unit();
  out.forward = Flat(t->forward()).Unit();
  out.halfX = std::fabs(s.x) * 0.5f;
  out.halfZ = std::fabs(s.z) * 0.5f;
  return true;
}

struct PropSeen {
  engine::Ref<DestroyableObjectScript> prop;
  Footprint box;
  bool whole = false;   // not broken: its model shows and its body blocks
  bool marked = false;  // a target arrow points at it
};

struct ParentSeen {
  engine::Ref<ParentController> parent;
  P2 position;
  float yaw = 0;
};

struct Seen {
  double time = 0;           // game time
  bool inPlay = false;       // the countdown is over and the level runs
  bool won = false, lost = false;
  P2 player;
  float playerYaw = 0;
  float playerRadius = 0.3f;
  std::vector<ParentSeen> parents;
  std::vector<PropSeen> props;
  std::vector<Footprint> bosses;  // bodies that block
  float timeLeft = -1;            // the clock on hard and bonus levels, -1 without one
  int Marked() const {
    int n = 0;
    for (auto& p : props) n += p.whole && p.marked;
    return n;
  }
};

// The bosses of the scene: looked up once they appear (the boss offer adds one).
inline std::vector<engine::Ref<LevelBoss>> FindBosses() {
  std::vector<engine::Ref<LevelBoss>> out;
  for (auto& o : engine::Engine::Current().activeScene().objects())
    if (o->activeInHierarchy())
      if (auto* b = o->GetComponent<LevelBoss>()) out.emplace_back(b);
  return out;
}

inline Seen Look(const std::vector<engine::Ref<LevelBoss>>& bosses) {
  Seen s;
  s.time = engine::Time::time();
  GameController1* gc = GameController1::Ins.get();
  MasterLevel* ml = MasterLevel::Ins.get();
  if (!gc || !ml) return s;
  s.inPlay = gc->GameStage == GameStage::InGame;
  s.won = gc->GameStage == GameStage::EndGame && gc->isGameWin;
  s.lost = gc->GameStage == GameStage::EndGame && !gc->isGameWin;
  if (gc->player) {
    engine::Transform* t = gc->player->transform();
    s.player = Flat(t->position());
    s.playerYaw = YawOf(t->forward());
    s.playerRadius = 0.3f * std::max(t->lossyScale().x, t->lossyScale().z) / kPlayerStandScale;
  }
  for (auto& p : gc->parentsController) {
    if (!p || !p->gameObject()->activeInHierarchy()) continue;
    s.parents.push_back({p, Flat(p->transform()->position()), YawOf(p->transform()->forward())});
  }
  if (LevelManager* lm = ml->currentLevelManager.get()) {
    for (DestroyableObjectScript* prop : lm->gameObject()->GetComponentsInChildren<DestroyableObjectScript>()) {
      PropSeen v;
      v.prop = prop;
      if (!prop->collider || !FootprintOf(prop->collider.get(), v.box)) continue;
      v.whole = prop->part && prop->part->activeInHierarchy() && prop->collider->enabled() && !prop->collider->isTrigger();
      v.marked = prop->arrow && prop->arrow->enabled();
      s.props.push_back(v);
    }
  }
  for (auto& b : bosses) {
    if (!b || !b->gameObject()->activeInHierarchy()) continue;
    Footprint f;
    if (b->boxcollider && b->boxcollider->enabled() && FootprintOf(b->boxcollider.get(), f)) s.bosses.push_back(f);
  }
  if (UIManager* hub = UIManager::Ins.get(); hub && hub->gameplayPanel && hub->gameplayPanel->TimeLeft &&
                                            hub->gameplayPanel->TimeLeft->activeInHierarchy())
    s.timeLeft = hub->gameplayPanel->timer1;
  return s;
}

// The floor as a grid of square cells: a cell is on the floor when the navigation mesh covers
// its centre, free when it is on the floor and nothing stands on it.
class WalkGrid {
 public:
  static constexpr float kCell = 0.5f;
  static constexpr float kExtent = 32.0f;  // the maps fit in +-kExtent

  void Build(const engine::NavMeshData& mesh) {
    n_ = static_cast<int>(2 * kExtent / kCell);
    floor_.assign(static_cast<size_t>(n_ * n_), 0);
    for (int z = 0; z < n_; ++z)
      for (int x = 0; x < n_; ++x) {
        P2 c = Center(Index(x, z));
        engine::Vector3 on;
        if (mesh.SamplePosition({c.x, 0.0f, c.z}, 0.3f, on) && std::fabs(on.x - c.x) < 0.02f && std::fabs(on.z - c.z) < 0.02f)
          floor_[static_cast<size_t>(Index(x, z))] = 1;
      }
    blocked_.assign(floor_.size(), 0);
  }
  bool built() const { return n_ > 0; }
  int size() const { return n_; }
  int cells() const { return n_ * n_; }
  int Index(int x, int z) const { return z * n_ + x; }
  int X(int i) const { return i % n_; }
  int Z(int i) const { return i / n_; }
  bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < n_ && z < n_; }
  P2 Center(int i) const { return {-kExtent + (X(i) + 0.5f) * kCell, -kExtent + (Z(i) + 0.5f) * kCell}; }
  int CellAt(P2 p) const {
    int x = static_cast<int>(std::floor((p.x + kExtent) / kCell));
    int z = static_cast<int>(std::floor((p.z + kExtent) / kCell));
    return Inside(x, z) ? Index(x, z) : -1;
  }
  bool Floor(int i) const { return i >= 0 && floor_[static_cast<size_t>(i)]; }
  bool Free(int i) const { return Floor(i) && !blocked_[static_cast<size_t>(i)]; }

  // Blocks the cells that the player's body cannot stand on now: whole props and bosses (grown by
  // the player's radius and a little room), and the parents' own ground.
  void Block(const Seen& s, float keepFromParents) {
    std::fill(blocked_.begin(), blocked_.end(), 0);
    auto around = [&](const Footprint& f, float grow) {
      float r = f.Radius() + grow;
      ForCellsNear(f.center, r, [&](int i) {
        if (f.DistanceTo(Center(i)) < grow) blocked_[static_cast<size_t>(i)] = 1;
      });
    };
    const float grow = s.playerRadius + 0.2f;
    for (auto& p : s.props)
      if (p.whole) around(p.box, grow);
    for (auto& b : s.bosses) around(b, grow + 0.3f);
    for (auto& p : s.parents)
      ForCellsNear(p.position, keepFromParents, [&](int i) {
        if (Dist(Center(i), p.position) < keepFromParents) blocked_[static_cast<size_t>(i)] = 1;
      });
  }

  template <class F>
  void ForCellsNear(P2 c, float r, F&& f) const {
    int x0 = std::max(0, static_cast<int>(std::floor((c.x - r + kExtent) / kCell)));
    int x1 = std::min(n_ - 1, static_cast<int>(std::floor((c.x + r + kExtent) / kCell)));
    int z0 = std::max(0, static_cast<int>(std::floor((c.z - r + kExtent) / kCell)));
    int z1 = std::min(n_ - 1, static_cast<int>(std::floor((c.z + r + kExtent) / kCell)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) f(Index(x, z));
  }

  // The free cell nearest to `p` within `r`, or -1.
  int NearestFree(P2 p, float r) const {
    int best = -1;
    float bestD = std::numeric_limits<float>::max();
    ForCellsNear(p, r, [&](int i) {
      float d = Dist(Center(i), p);
      if (Free(i) && d < bestD) {
        bestD = d;
        best = i;
      }
    });
    return best;
  }

 private:
  int n_ = 0;
  std::vector<uint8_t> floor_, blocked_;
};

}  // namespace autoplay
