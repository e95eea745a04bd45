// The autoplayer's route: where to be when, so that no parent ever sees the player.
//
// A search over floor cells and the spans of time in which each is out of sight (safe-interval
// path planning): the player may wait in a cell while it stays unseen and runs on at its speed. A
// route goes to a cell in reach of a marked prop, stands there for the swing (turning to the prop,
// then the swing's lock) and then either ends (the last baby: the parents stop) or goes on to a
// cell that no parent can ever see. Of all such routes it takes the one that ends first; with no
// prop to swing at it only looks for such a cell.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include "tests/support/autoplay_sight.h"
#include "tests/support/autoplay_world.h"

namespace autoplay {

struct Target {
  Footprint box;
  bool last = false;  // breaking it finds the last baby
};

struct Step {
  P2 at;              // a cell's centre
  double arrive = 0;  // game time
  double leave = 0;
  int strike = -1;    // the target swung at here, or -1
};

struct Route {
  std::vector<Step> steps;
  bool strikes = false;
  double ends = 0;
  bool empty() const { return steps.empty(); }
  // Where the route wants the player at `t`.
  P2 At(double t) const {
    if (steps.empty()) return {};
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
      const Step& a = steps[i];
      const Step& b = steps[i + 1];
      if (t < a.leave) return a.at;
      if (t < b.arrive) {
        double f = (t - a.leave) / std::max(1e-6, b.arrive - a.leave);
        return a.at + (b.at - a.at) * static_cast<float>(std::clamp(f, 0.0, 1.0));
      }
    }
    return steps.back().at;
  }
  // The step the player should stand on at `t`, or -1 while it should be running between steps.
  int StandingAt(double t) const {
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].arrive <= t && t < steps[i].leave) return static_cast<int>(i);
    return -1;
  }
};

struct RouteRules {
  float speed = 7.0f;         // planned running speed (the player runs 8 m/s)
  float strikeReach = 1.2f;   // a cell this close to a prop can swing at it (after a step closer)
  float turnRate = 400.0f;    // the player's turn, degrees a second
  float settle = 0.25f;       // to step up to the prop
  float lock = 0.6f;          // the swing's lock and a little
  float hit = 0.25f;          // from the finger lifted to the hit
  int maxExpansions = 600000;
};

class RoutePlanner {
 public:
  // A route from `start` (facing `facing`) at game time `now`; empty when there is none.
  Route Find(const WalkGrid& g, const SightMap& m, P2 start, float facing, double now, const std::vector<Target>& targets,
             const RouteRules& rules = {}) {
    Route route;
    if (!g.built() || m.spanCount() == 0) return route;
    int c0 = g.CellAt(start);
    if (!g.Free(c0)) c0 = g.NearestFree(start, 1.5f);
    if (c0 < 0) return route;
    MarkStrikeCells(g, targets, rules);
    strikeCells = strikeCellsWithSpans = 0;
    for (int i = 0; i < g.cells(); ++i)
      if (strikeOf_[static_cast<size_t>(i)] >= 0) {
        ++strikeCells;
        strikeCellsWithSpans += m.SpanEnd(i) > m.SpanBegin(i);
      }
    const float now0 = static_cast<float>(now - m.t0());
    const int S = m.spanCount();
    best_.assign(static_cast<size_t>(S) * 2, kInf);
    records_.clear();
    std::priority_queue<Open> open;
    // The start: the span of its cell now, or, when the margins say it is in sight already, a
    // moment to get out of it.
    int j0 = m.SpanAt(c0, now0);
    records_.push_back({c0, j0, 0, now0, -1, Kind::Start, -1});
    startSpan_ = j0 >= 0 ? m.span(j0) : Span{now0, now0 + 0.3f};
    open.push({now0, 0});
    int goal = -1;
    float goalTime = kInf;
    int expansions = 0;
    while (!open.empty() && expansions++ < rules.maxExpansions) {
      Open top = open.top();
      open.pop();
      if (top.t >= goalTime) break;
      const Record r = records_[static_cast<size_t>(top.record)];
      if (r.span >= 0 && r.kind != Kind::Start && best_[Key(r.span, r.phase)] < r.t - 1e-6f) continue;
      const Span window = r.kind == Kind::Start ? startSpan_ : m.span(r.span);
      // Done: past the swing (or with nothing to swing at) where no parent ever looks.
      if ((r.phase == 1 || targets.empty()) && m.Never(r.cell)) {
        goal = top.record;
        goalTime = r.t;
        break;
      }
      // The swing, from this cell.
      const int t = strikeOf_[static_cast<size_t>(r.cell)];
      if (r.phase == 0 && t >= 0) {
        P2 c = g.Center(r.cell);
        float heading = facing;
        if (r.from >= 0 && records_[static_cast<size_t>(r.from)].cell != r.cell)
          heading = YawOf(c - g.Center(records_[static_cast<size_t>(r.from)].cell));
        float turn = std::fabs(TurnBetween(heading, YawOf(targets[static_cast<size_t>(t)].box.Nearest(c) - c)));
        // The last baby stops every parent at the hit; any other swing holds the player for its lock.
        float done = r.t + rules.settle + turn / rules.turnRate +
                     (targets[static_cast<size_t>(t)].last ? rules.hit : rules.lock);
        if (done <= window.b) {
          if (targets[static_cast<size_t>(t)].last) {
            if (done < goalTime) {
              records_.push_back({r.cell, r.span, 1, done, top.record, Kind::Strike, t});
              goal = static_cast<int>(records_.size()) - 1;
              goalTime = done;
            }
          } else {
            int span = r.kind == Kind::Start ? m.SpanAt(r.cell, done) : r.span;
            if (span >= 0) Push(open, {r.cell, span, 1, done, top.record, Kind::Strike, t});
          }
        }
      }
      // Runs to the eight neighbours.
      const int x = g.X(r.cell), z = g.Z(r.cell);
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((!dx && !dz) || !g.Inside(x + dx, z + dz)) continue;
          int nb = g.Index(x + dx, z + dz);
          if (!g.Free(nb)) continue;
          if (dx && dz && (!g.Free(g.Index(x + dx, z)) || !g.Free(g.Index(x, z + dz)))) continue;
          float dur = (dx && dz ? 1.41421356f : 1.0f) * WalkGrid::kCell / rules.speed;
          for (int j = m.SpanBegin(nb); j < m.SpanEnd(nb); ++j) {
            const Span& s = m.span(j);
            float arrive = std::max(r.t + dur, s.a);
            if (arrive > s.b) continue;
            if (arrive - dur > window.b) break;  // it would wait here past the end of this cell's span
            Push(open, {nb, j, r.phase, arrive, top.record, Kind::Run, -1});
          }
        }
    }
    if (goal < 0) return route;
    std::vector<int> chain;
    for (int k = goal; k >= 0; k = records_[static_cast<size_t>(k)].from) chain.push_back(k);
    std::reverse(chain.begin(), chain.end());
    for (int k : chain) {
      const Record& r = records_[static_cast<size_t>(k)];
      const double at = m.t0() + r.t;
      if (r.kind == Kind::Strike) {
        Step& s = route.steps.back();
        s.strike = r.target;
        s.leave = at;
        route.strikes = true;
        continue;
      }
      Step s;
      s.at = g.Center(r.cell);
      s.arrive = s.leave = at;
      if (!route.steps.empty()) {
        Step& prev = route.steps.back();
        prev.leave = std::max(prev.leave, at - Dist(prev.at, s.at) / rules.speed);
      }
      route.steps.push_back(s);
    }
    route.ends = m.t0() + goalTime;
    return route;
  }

 private:
  static constexpr float kInf = std::numeric_limits<float>::max();
  enum class Kind { Start, Run, Strike };
  struct Record {
    int cell, span, phase;
    float t;
    int from;
    Kind kind;
    int target;
  };
  struct Open {
    float t;
    int record;
    bool operator<(const Open& o) const { return t > o.t; }
  };
  static size_t Key(int span, int phase) { return static_cast<size_t>(span) * 2 + static_cast<size_t>(phase); }
  void Push(std::priority_queue<Open>& open, Record r) {
    float& b = best_[Key(r.span, r.phase)];
    if (r.t >= b) return;
    b = r.t;
    records_.push_back(r);
    open.push({r.t, static_cast<int>(records_.size()) - 1});
  }
  void MarkStrikeCells(const WalkGrid& g, const std::vector<Target>& targets, const RouteRules& rules) {
    strikeOf_.assign(static_cast<size_t>(g.cells()), -1);
    for (size_t t = 0; t < targets.size(); ++t) {
      const Footprint& f = targets[t].box;
      g.ForCellsNear(f.center, f.Radius() + rules.strikeReach + 0.5f, [&](int i) {
        if (!g.Free(i)) return;
        float d = f.DistanceTo(g.Center(i));
        if (d > rules.strikeReach) return;
        int& cur = strikeOf_[static_cast<size_t>(i)];
        if (cur < 0 || d < targets[static_cast<size_t>(cur)].box.DistanceTo(g.Center(i))) cur = static_cast<int>(t);
      });
    }
  }


 public:
  // For messages: how many cells swing at a target, and how many of those are ever out of sight.
  int strikeCells = 0, strikeCellsWithSpans = 0;

 private:
  std::vector<int> strikeOf_;
  std::vector<float> best_;
  std::vector<Record> records_;
  Span startSpan_{};
};

}  // namespace autoplay
