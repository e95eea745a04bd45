// The parents' sight as the autoplayer learns and foresees it.
//
// A parent sees the player within 15 m and 45 degrees to either side of the way it faces, through
// walls. ParentWatch follows one parent's heading frame by frame from the start of play: a parent
// at its post looks from side to side, and once the heading has turned back once the watch knows
// the sweep (its ends and how long it takes) and foretells the heading by folding what it saw.
// Until then, and for a parent that has left its post, any heading is possible.
//
// SightMap: for every floor cell, the spans of time in the next seconds in which no parent can see
// a player standing there, with room for the player's body, for steering that is a little off and
// for a heading foretold a little wrong.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/autoplay_world.h"

namespace autoplay {

constexpr float kSightRadius = 15.0f;
constexpr float kSightHalfAngle = 45.0f;

class ParentWatch {
 public:
  enum class Kind { Unknown, Still, Sweeping, Moving };

  void Observe(double t, P2 position, float yaw) {
    float y = yaw;
    if (!samples_.empty()) y = samples_.back().yaw + TurnBetween(lastRaw_, yaw);
    lastRaw_ = yaw;
    if (samples_.empty()) post_ = position;
    if (Dist(position, post_) > 0.3f) moved_ = true;
    if (Known() && std::fabs(Predict(t) - y) > 6.0f) {
      // What it does is not what was foreseen: learn it again from the next turns.
      doubt_ = turns_.size();
    }
    samples_.push_back({t, y});
    if (turns_.empty()) {
      turns_.push_back({t, y});
      return;
    }
    if (dir_ == 0) {
      if (std::fabs(y - turns_[0].yaw) < 0.05f) turns_[0].t = t;  // still before the first move
      if (std::fabs(y - turns_[0].yaw) > 1.0f) {
        dir_ = y > turns_[0].yaw ? 1 : -1;
        extreme_ = {t, y};
      }
      return;
    }
    if ((dir_ > 0 && y > extreme_.yaw) || (dir_ < 0 && y < extreme_.yaw)) {
      extreme_ = {t, y};
    } else if (std::fabs(y - extreme_.yaw) > 1.0f) {
      turns_.push_back(extreme_);
      dir_ = -dir_;
      extreme_ = {t, y};
    }
  }

  Kind kind() const {
    if (moved_) return Kind::Moving;
    if (samples_.empty()) return Kind::Unknown;
    if (dir_ == 0) return samples_.back().t - samples_.front().t >= 3.0 ? Kind::Still : Kind::Unknown;
    return Known() ? Kind::Sweeping : Kind::Unknown;
  }
  // Changes whenever what the watch foresees changes.
  size_t version() const { return turns_.size() * 4 + static_cast<size_t>(kind()); }

  // The heading at `t` (degrees, unwrapped); for Still and Sweeping only.
  float Predict(double t) const {
    if (samples_.empty()) return 0;
    if (dir_ == 0 || !Known()) return samples_.back().yaw;
    if (t <= samples_.back().t) return At(t);
    const size_t k = turns_.size() - 1;
    if (k >= doubt_ + 2 || (doubt_ == kNoDoubt && k >= 2)) {
      double origin = turns_[k - 2].t, period = turns_[k].t - origin;
      return At(origin + std::fmod(t - origin, period));
    }
    double origin = turns_[k - 1].t, half = turns_[k].t - origin;
    double u = std::fmod(t - origin, 2 * half);
    return At(origin + (u <= half ? u : 2 * half - u));
  }

 private:
  static constexpr size_t kNoDoubt = std::numeric_limits<size_t>::max() / 2;
  struct Sample {
    double t;
    float yaw;
  };
  bool Known() const {
    if (turns_.size() < 2) return false;
    if (doubt_ != kNoDoubt && turns_.size() < doubt_ + 2) return false;
    return turns_.back().t - turns_[turns_.size() - 2].t > 0.2;
  }
  float At(double t) const {
    auto it = std::lower_bound(samples_.begin(), samples_.end(), t, [](const Sample& s, double v) { return s.t < v; });
    if (it == samples_.begin()) return it->yaw;
    if (it == samples_.end()) return samples_.back().yaw;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0;
    return static_cast<float>(a.yaw + (b.yaw - a.yaw) * f);
  }

  std::vector<Sample> samples_;
  std::vector<Sample> turns_;  // the start of the first sweep, then every end
  Sample extreme_{};
  int dir_ = 0;
  float lastRaw_ = 0;
  P2 post_;
  bool moved_ = false;
  size_t doubt_ = kNoDoubt;  // turns seen when the foresight last failed
};

struct Span {
  float a, b;  // seconds from the map's start time
};

class SightMap {
 public:
  static constexpr float kStep = 1.0f / 30.0f;
  static constexpr float kForever = 1e9f;
  // Room around a cell's centre for the body, the steering and the cell itself.
  static constexpr float kBodyReach = 0.45f;  // the body's colliders reach that far from its centre
  static constexpr float kSlack = 0.55f;
  static constexpr float kAngleSlack = 4.0f;
  static constexpr float kNear = 2.5f;  // always too close: the parents' hands

  // The spans of the `horizon` seconds from `t0` in which each cell is out of every parent's sight.
  void Compute(const WalkGrid& g, const std::vector<ParentSeen>& parents, const std::vector<const ParentWatch*>& watches,
               double t0, float horizon) {
    t0_ = t0;
    horizon_ = horizon;
    const int K = static_cast<int>(horizon / kStep) + 1;
    std::vector<uint8_t> seenAt(static_cast<size_t>(K));
    std::vector<float> yaws(static_cast<size_t>(K));
    offsets_.assign(static_cast<size_t>(g.cells()) + 1, 0);
    spans_.clear();
    cellOf_.clear();
    never_.assign(static_cast<size_t>(g.cells()), 1);
    const float reach = kSightRadius + kBodyReach + kSlack;
    // Which parents can see a cell at all, by cell.
    std::vector<std::vector<int>> near(static_cast<size_t>(g.cells()));
    for (size_t p = 0; p < parents.size(); ++p)
      g.ForCellsNear(parents[p].position, reach, [&](int i) {
        if (g.Floor(i) && Dist(g.Center(i), parents[p].position) < reach) near[static_cast<size_t>(i)].push_back(static_cast<int>(p));
      });
    std::vector<std::vector<float>> yawOf(parents.size());
    for (size_t p = 0; p < parents.size(); ++p) {
      const ParentWatch* w = p < watches.size() ? watches[p] : nullptr;
      auto kind = w ? w->kind() : ParentWatch::Kind::Unknown;
      if (kind == ParentWatch::Kind::Still || kind == ParentWatch::Kind::Sweeping) {
        yawOf[p].resize(static_cast<size_t>(K));
        for (int k = 0; k < K; ++k) yawOf[p][static_cast<size_t>(k)] = w->Predict(t0 + k * kStep);
      }
    }
    for (int i = 0; i < g.cells(); ++i) {
      offsets_[static_cast<size_t>(i)] = static_cast<int>(spans_.size());
      if (!g.Floor(i)) continue;
      const auto& who = near[static_cast<size_t>(i)];
      if (who.empty()) {
        spans_.push_back({0, kForever});
        continue;
      }
      std::fill(seenAt.begin(), seenAt.end(), 0);
      P2 c = g.Center(i);
      for (int p : who) {
        P2 d = c - parents[static_cast<size_t>(p)].position;
        float dist = d.Length();
        const auto& yaws_p = yawOf[static_cast<size_t>(p)];
        if (dist < kNear || yaws_p.empty()) {
          std::fill(seenAt.begin(), seenAt.end(), 1);
          break;
        }
        float bearing = YawOf(d);
        float half = kSightHalfAngle + kAngleSlack +
                     std::asin(std::min(1.0f, (kBodyReach + kSlack) / dist)) * engine::Mathf::Rad2Deg;
        for (int k = 0; k < K; ++k)
          if (std::fabs(TurnBetween(yaws_p[static_cast<size_t>(k)], bearing)) < half) seenAt[static_cast<size_t>(k)] = 1;
      }
      // A sample seen makes its neighbours unsafe too: the heading moves between samples.
      bool any = false;
      for (int k = 0; k < K; ++k) any |= seenAt[static_cast<size_t>(k)] != 0;
      if (!any) {
        spans_.push_back({0, kForever});
        continue;
      }
      never_[static_cast<size_t>(i)] = 0;
      int k = 0;
      while (k < K) {
        while (k < K && Unsafe(seenAt, k, K)) ++k;
        if (k >= K) break;
        int s = k;
        while (k < K && !Unsafe(seenAt, k, K)) ++k;
        float a = s == 0 ? 0.0f : s * kStep;
        float b = k >= K ? horizon : (k - 1) * kStep;
        if (b > a) spans_.push_back({a, b});
      }
    }
    offsets_[static_cast<size_t>(g.cells())] = static_cast<int>(spans_.size());
    cellOf_.resize(spans_.size());
    for (int i = 0; i < g.cells(); ++i)
      for (int j = offsets_[static_cast<size_t>(i)]; j < offsets_[static_cast<size_t>(i) + 1]; ++j) cellOf_[static_cast<size_t>(j)] = i;
  }

  double t0() const { return t0_; }
  float horizon() const { return horizon_; }
  int SpanBegin(int cell) const { return offsets_[static_cast<size_t>(cell)]; }
  int SpanEnd(int cell) const { return offsets_[static_cast<size_t>(cell) + 1]; }
  int spanCount() const { return static_cast<int>(spans_.size()); }
  const Span& span(int j) const { return spans_[static_cast<size_t>(j)]; }
  int cellOf(int j) const { return cellOf_[static_cast<size_t>(j)]; }
  // No parent can see the cell at any time of the map.
  bool Never(int cell) const { return never_[static_cast<size_t>(cell)] != 0; }
  // The span of `cell` that holds `t` (seconds from t0), or -1.
  int SpanAt(int cell, float t) const {
    for (int j = SpanBegin(cell); j < SpanEnd(cell); ++j)
      if (spans_[static_cast<size_t>(j)].a <= t && t <= spans_[static_cast<size_t>(j)].b) return j;
    return -1;
  }

 private:
  static bool Unsafe(const std::vector<uint8_t>& seen, int k, int K) {
    return seen[static_cast<size_t>(k)] || (k > 0 && seen[static_cast<size_t>(k - 1)]) ||
           (k + 1 < K && seen[static_cast<size_t>(k + 1)]);
  }
  double t0_ = 0;
  float horizon_ = 0;
  std::vector<int> offsets_;
  std::vector<Span> spans_;
  std::vector<int> cellOf_;
  std::vector<uint8_t> never_;
};

}  // namespace autoplay
