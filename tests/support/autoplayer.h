// A player of our own that plays a level through the pointer only, as a finger would: it taps
// its way through the menus ("no, thanks" on the consent popup, the free boss fight when offered,
// one star and confirm on the rate prompt, tap to play, "no, thanks" on the role choice), then
// holds the floating stick and steers.
//
// In play it decides from what it sees (autoplay_world.h): it watches the parents until it knows
// how each looks around, plans a route that no parent ever sees (autoplay_plan.h) to a prop the
// target arrows point at, swings at it, gets out of sight again, and so on to the last baby. It
// plans again every few frames and whenever the scene differs from its plan.
//
// PlayLevel runs a whole level (LevelRun) with this player, or with a random walker or a player
// that walks straight at a parent, and tells how it ended; the run's input script replays it in
// the game executable. No gtest here: the benchmarks use it too.
#pragma once
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "screens/boss_fight_panel.h"
#include "screens/choose_role_panel.h"
#include "screens/main_menu_panel.h"
#include "tests/support/autoplay_plan.h"
#include "tests/support/autoplay_sight.h"
#include "tests/support/autoplay_world.h"
#include "tests/support/level_run.h"

namespace autoplay {

// The way through the screens before play: each control is pressed once, when it is shown and
// nothing covers it, a third of a second after the last press. A dialog that cannot be answered
// (something else covers its buttons) is left as it is when what lies under it can still be pressed.
class Menus {
 public:
  void Step(testing_support::LevelRun& run) {
    if (run.frame() < next_) return;
    UIManager* hub = UIManager::Ins.get();
    MainMenuPanel* mm = hub ? hub->mainMenuPanel.get() : nullptr;
    if (!mm) return;
    // The first of these that can be pressed: a dialog's own way on before what lies under it.
    if (hub->gdprPanel && hub->gdprPanel->activeInHierarchy())
      for (engine::Button* b : hub->gdprPanel->GetComponentsInChildren<engine::Button>())
        if (b->gameObject()->name == "Deny" && Press(run, b->gameObject())) return;
    if (BossFightPanel* boss = hub->bossFightPanel.get(); boss && boss->gameObject()->activeInHierarchy())
      for (engine::Button* b : {boss->playBtn.get(), boss->adsPLayBtn.get()})
        if (b && Press(run, b->gameObject())) return;
    if (mm->RateUsPanel && mm->RateUsPanel->activeInHierarchy())
      for (const char* name : {"Star1", "Confirm"})
        for (engine::Button* b : mm->RateUsPanel->GetComponentsInChildren<engine::Button>())
          if (b->gameObject()->name == name && Press(run, b->gameObject())) return;
    if (mm->chooseRole && mm->chooseRole->activeInHierarchy())
      if (auto* role = mm->chooseRole->GetComponent<ChooseRolePanel>(); role && role->Nothank && Press(run, role->Nothank->gameObject()))
        return;
    if (mm->taptoPlay && Press(run, mm->taptoPlay->gameObject())) return;
    // Nothing else can be pressed: the "no internet" popup's retry, which starts the scene again.
    if (mm->popupNoInternet && mm->popupNoInternet->activeInHierarchy())
      for (engine::Button* b : mm->popupNoInternet->GetComponentsInChildren<engine::Button>())
        if (Press(run, b->gameObject())) return;
  }

 private:
  bool Press(testing_support::LevelRun& run, engine::GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    for (auto& p : pressed_)
      if (p.get() == button) return false;
    if (auto* s = button->GetComponent<engine::Selectable>(); s && !s->IsInteractable()) return false;
    const std::string path = engine::UIPath(button);
    engine::ClickProbe probe = engine::ProbeUIClick(path);
    if (probe.status != engine::ClickProbe::Status::Ok) return false;
    if (probe.coveredBy && !probe.coveredBy().empty()) return false;
    if (!run.Feed({{"do", "click"}, {"target", path}})) return false;
    pressed_.emplace_back(button);
    next_ = run.frame() + 20;
    return true;
  }
  std::vector<engine::Ref<engine::GameObject>> pressed_;  // a scene loaded again has new controls
  int next_ = 30;
};

// The finger on the floating stick: down at a spot of the stick's area, then moved round it.
class Stick {
 public:
  static constexpr int kReach = 200;  // canvas units from the centre: past the stick's rim
  static constexpr float kFineTurn = 3.0f;  // degrees

  explicit Stick(testing_support::LevelRun& run) : run_(run) {}
  bool down() const { return down_; }

  // Runs the way of `dir` (world x, z); a zero direction stands.
  void Point(P2 dir) {
    if (!down_ && !Press()) return;
    int x = ax_, y = ay_;
    float l = dir.Length();
    if (l > 1e-4f) {
      x = ax_ + static_cast<int>(std::lround(kReach * dir.x / l));
      y = ay_ + static_cast<int>(std::lround(kReach * dir.z / l));
    }
    if (x == x_ && y == y_) return;
    // A turn of a few degrees is not worth a move of the finger: the next frames correct it.
    if ((x != ax_ || y != ay_) && (x_ != ax_ || y_ != ay_)) {
      float a = std::atan2(static_cast<float>(y - ay_), static_cast<float>(x - ax_));
      float b = std::atan2(static_cast<float>(y_ - ay_), static_cast<float>(x_ - ax_));
      if (std::fabs(TurnBetween(a * engine::Mathf::Rad2Deg, b * engine::Mathf::Rad2Deg)) < kFineTurn) return;
    }
    if (run_.Feed({{"do", "move"}, {"x", x}, {"y", y}})) {
      x_ = x;
      y_ = y;
    }
  }
  void Stand() { Point({}); }
  // Lifting the finger swings the weapon.
  void Lift() {
    if (!down_) return;
    if (run_.Feed({{"do", "up"}})) down_ = false;
  }

 private:
  bool Press() {
    // A spot that lands on the stick's own area and on nothing drawn over it.
    static constexpr int kSpots[][2] = {{540, 700}, {300, 640}, {780, 640}, {540, 480}, {540, 900}};
    UIPort* port = UIPort::Ins.get();
    engine::FloatingJoystick* stick = port ? port->floatingJoystick.get() : nullptr;
    if (!stick || !stick->gameObject()->activeInHierarchy()) return false;
    auto& ui = run_.engine().Service<engine::UISystem>();
    ui.UpdateLayout();
    for (auto& s : kSpots) {
      engine::Vector2 screen{s[0] * static_cast<float>(engine::Screen::width()) / 1080.0f,
                             s[1] * static_cast<float>(engine::Screen::height()) / 1920.0f};
      engine::GameObject* hit = ui.Raycast(screen);
      if (!hit || !hit->transform()->IsChildOf(stick->transform())) continue;
      if (!run_.Feed({{"do", "down"}, {"x", s[0]}, {"y", s[1]}})) return false;
      ax_ = x_ = s[0];
      ay_ = y_ = s[1];
      down_ = true;
      return true;
    }
    return false;
  }
  testing_support::LevelRun& run_;
  bool down_ = false;
  int ax_ = 0, ay_ = 0, x_ = 0, y_ = 0;
};

enum class Strategy {
  Planner,     // the autoplayer
  RandomWalk,  // runs a random way for a random while, now and then swings
  WalkAtParent,  // runs straight at the nearest parent
};

struct Outcome {
  bool won = false, lost = false, caught = false;
  int winFrame = -1;   // the frame whose step stored the next level index
  int playFrame = -1;  // the first frame of play
  int frames = 0;
  std::string map;
  int babies = 0;
  std::string note;  // what went wrong, for a failure message
};

class Autoplayer {
 public:
  Autoplayer(testing_support::LevelRun& run, Strategy strategy) : run_(run), stick_(run), strategy_(strategy),
                                                                   random_(static_cast<unsigned>(run.seed() * 7919 + run.level())) {}

  void Input() {
    if (done_) return;
    if (bosses_.empty() || run_.frame() % 30 == 0) bosses_ = FindBosses();
    Seen seen = Look(bosses_);
    if (seen.won || seen.lost) {
      done_ = true;
      return;
    }
    if (!seen.inPlay) {
      menus_.Step(run_);
      return;
    }
    Watch(seen);
    if (seen.Marked() == 0 && seen.parents.empty()) return;  // a bonus level: the clock wins it
    switch (strategy_) {
      case Strategy::Planner: Play(seen); break;
      case Strategy::RandomWalk: Wander(seen); break;
      case Strategy::WalkAtParent: Charge(seen); break;
    }
  }

  const std::string& note() const { return note_; }

 private:
  static constexpr float kHorizon = 16.0f;
  static constexpr int kSwingFrames = 26;  // the finger stays up while the weapon swings

  void Watch(const Seen& seen) {
    if (watches_.size() != seen.parents.size()) watches_.assign(seen.parents.size(), ParentWatch{});
    for (size_t i = 0; i < seen.parents.size(); ++i) watches_[i].Observe(seen.time, seen.parents[i].position, seen.parents[i].yaw);
  }

  void Play(const Seen& seen) {
    if (!grid_.built()) {
      auto& mesh = engine::NavSystem::Get().mesh();
      if (!mesh || mesh->empty()) return;
      grid_.Build(*mesh);
    }
    if (swing_ > 0) {
      // The weapon swings: keep still, then put the finger down again facing the way on.
      if (--swing_ == 0) {
        stick_.Stand();
        replan_ = true;
      }
      return;
    }
    grid_.Block(seen, SightMap::kNear);
    const double t = seen.time;
    const double next = t + testing_support::LevelRun::kDt;
    std::vector<Target> targets;
    std::vector<int> propOf;
    for (size_t i = 0; i < seen.props.size(); ++i)
      if (seen.props[i].whole && seen.props[i].marked) {
        targets.push_back({seen.props[i].box, seen.Marked() == 1});
        propOf.push_back(static_cast<int>(i));
      }
    if (targets.empty()) {
      stick_.Stand();
      return;
    }
    // Foresight again when what is known of the parents changed or runs short.
    size_t version = 0;
    for (auto& w : watches_) version = version * 31 + w.version();
    if (version != sightVersion_ || t > sight_.t0() + kHorizon - 8.0) {
      std::vector<const ParentWatch*> ws;
      for (auto& w : watches_) ws.push_back(&w);
      sight_.Compute(grid_, seen.parents, ws, t, kHorizon);
      sightVersion_ = version;
      replan_ = true;
    }
    if (targets.size() != targetCount_) {
      targetCount_ = targets.size();
      replan_ = true;
    }
    if (run_.frame() >= replanAt_ || (!route_.empty() && Dist(route_.At(t), seen.player) > 0.7f)) replan_ = true;
    int standing = route_.StandingAt(next);
    bool striking = !route_.empty() && standing >= 0 && route_.steps[static_cast<size_t>(standing)].strike >= 0;
    if (replan_ && !striking) {
      replan_ = false;
      replanAt_ = run_.frame() + 15;
      Route fresh = planner_.Find(grid_, sight_, seen.player, seen.playerYaw, t, targets);
      const int strikeCells = planner_.strikeCells, strikeSpans = planner_.strikeCellsWithSpans;
      // No new route from here: the one being run still holds while the player keeps to it.
      const bool keep = fresh.empty() && !route_.empty() && next < route_.ends && Dist(route_.At(t), seen.player) < 0.7f;
      if (fresh.empty() && !keep) {
        fresh = planner_.Find(grid_, sight_, seen.player, seen.playerYaw, t, {});
        if (fresh.empty()) Note(seen, "no way out of sight");
      }
      if (!keep) {
        route_ = fresh;
        routeProps_ = propOf;
      }
      if (debug_) Tell(seen, targets, strikeCells, strikeSpans);
      standing = route_.StandingAt(next);
      striking = !route_.empty() && standing >= 0 && route_.steps[static_cast<size_t>(standing)].strike >= 0;
    }
    if (route_.empty()) {
      stick_.Stand();
      return;
    }
    if (striking) {
      const Step& s = route_.steps[static_cast<size_t>(standing)];
      int prop = s.strike < static_cast<int>(routeProps_.size()) ? routeProps_[static_cast<size_t>(s.strike)] : -1;
      if (prop < 0 || prop >= static_cast<int>(seen.props.size()) || !seen.props[static_cast<size_t>(prop)].whole) {
        replan_ = true;
        stick_.Stand();
        return;
      }
      const Footprint& box = seen.props[static_cast<size_t>(prop)].box;
      P2 aim = box.Nearest(seen.player) - seen.player;
      float off = std::fabs(TurnBetween(seen.playerYaw, YawOf(aim)));
      float gap = box.DistanceTo(seen.player) - seen.playerRadius;
      // The weapon reaches 1.5 m ahead of the player's centre, 0.7 m to either side.
      if (off < 12.0f && gap < 0.9f) {
        stick_.Lift();
        swing_ = kSwingFrames;
        return;
      }
      stick_.Point(aim);
      return;
    }
    // Ahead of the route (the player runs a little faster than planned): stand until it is a
    // step ahead again.
    P2 want = route_.At(next);
    P2 err = want - seen.player;
    if (err.Length() < (standing_ ? 0.3f : 0.12f)) {
      stick_.Stand();
      standing_ = true;
    } else {
      stick_.Point(err);
      standing_ = false;
    }
  }

  // For HS_AUTOPLAY_DEBUG: what the player knows and plans, on standard error.
  void Tell(const Seen& seen, const std::vector<Target>& targets, int strikeCells, int strikeSpans) {
    const double t = seen.time;
    std::cerr << "f" << run_.frame() << " t" << t << " at(" << seen.player.x << "," << seen.player.z << ") yaw "
              << seen.playerYaw << " targets " << targets.size() << " watches";
    for (size_t i = 0; i < watches_.size(); ++i)
      std::cerr << " [" << static_cast<int>(watches_[i].kind()) << " yaw " << seen.parents[i].yaw << " at ("
                << seen.parents[i].position.x << "," << seen.parents[i].position.z << ")]";
    std::cerr << " strike cells " << strikeCells << "/" << strikeSpans;
    for (auto& tg : targets)
      std::cerr << " target (" << tg.box.center.x << "," << tg.box.center.z << " " << tg.box.halfX << "x" << tg.box.halfZ << ")";
    std::cerr << " route " << route_.steps.size() << " strikes " << route_.strikes << " ends " << route_.ends - t;
    if (!route_.empty()) std::cerr << " to (" << route_.steps.back().at.x << "," << route_.steps.back().at.z << ")";
    std::cerr << "\n";
    if (route_.empty() || !route_.strikes) DrawMap(seen, targets);
  }

  // For HS_AUTOPLAY_DEBUG: the floor as the player knows it now. '#' no floor or blocked, 'N' never
  // in sight, '.' out of sight at times, ' ' always in sight, 'P' a parent, 'T' a target, '@' the player.
  void DrawMap(const Seen& seen, const std::vector<Target>& targets) {
    const int n = grid_.size();
    for (int z = n - 1; z >= 0; z -= 2) {
      std::string line;
      for (int x = 0; x < n; x += 2) {
        int i = grid_.Index(x, z);
        char ch = !grid_.Free(i) ? '#' : sight_.Never(i) ? 'N' : sight_.SpanEnd(i) > sight_.SpanBegin(i) ? '.' : ' ';
        P2 c = grid_.Center(i);
        for (auto& tg : targets)
          if (tg.box.DistanceTo(c) < 0.5f) ch = 'T';
        for (auto& p : seen.parents)
          if (Dist(p.position, c) < 0.6f) ch = 'P';
        if (Dist(seen.player, c) < 0.6f) ch = '@';
        line += ch;
      }
      if (line.find_first_not_of('#') != std::string::npos) std::cerr << line << "\n";
    }
  }

  void Wander(const Seen& seen) {
    (void)seen;
    if (swing_ > 0) {
      if (--swing_ == 0) stick_.Stand();
      return;
    }
    if (run_.frame() < nextTurn_ && stick_.down()) return;
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_int_distribution<int> hold(30, 120);
    std::uniform_int_distribution<int> coin(0, 3);
    if (stick_.down() && coin(random_) == 0) {
      stick_.Lift();
      swing_ = kSwingFrames;
      return;
    }
    float a = angle(random_);
    stick_.Point({std::sin(a), std::cos(a)});
    nextTurn_ = run_.frame() + hold(random_);
  }

  void Charge(const Seen& seen) {
    const ParentSeen* nearest = nullptr;
    for (auto& p : seen.parents)
      if (!nearest || Dist(p.position, seen.player) < Dist(nearest->position, seen.player)) nearest = &p;
    if (nearest) stick_.Point(nearest->position - seen.player);
  }

  void Note(const Seen& seen, const std::string& what) {
    if (!note_.empty()) return;
    std::ostringstream o;
    o << what << " at frame " << run_.frame() << " (" << seen.player.x << ", " << seen.player.z << ")";
    note_ = o.str();
  }

  testing_support::LevelRun& run_;
  Stick stick_;
  Strategy strategy_;
  std::mt19937 random_;
  Menus menus_;
  std::vector<engine::Ref<LevelBoss>> bosses_;
  std::vector<ParentWatch> watches_;
  WalkGrid grid_;
  SightMap sight_;
  size_t sightVersion_ = 0;
  RoutePlanner planner_;
  Route route_;
  std::vector<int> routeProps_;
  size_t targetCount_ = 0;
  bool replan_ = true;
  int replanAt_ = 0;
  int swing_ = 0;
  bool standing_ = false;
  int nextTurn_ = 0;
  bool done_ = false;
  std::string note_;
  bool debug_ = std::getenv("HS_AUTOPLAY_DEBUG") != nullptr;
};

// The name of the map the run built (its template's name).
inline std::string MapName() {
  MasterLevel* ml = MasterLevel::Ins.get();
  if (!ml || !ml->currentLevelManager) return "";
  std::string n = ml->currentLevelManager->gameObject()->name;
  if (auto p = n.find("(Clone)"); p != std::string::npos) n.erase(p);
  return n;
}

// Plays level `level` from a fresh start with random seed `seed`: at most `maxFrames` frames, or
// until it is won or lost. `script` gets the input script of the run.
inline Outcome PlayLevel(int level, int seed, const std::filesystem::path& dataDir, Strategy strategy,
                         std::string* script = nullptr, int maxFrames = 12000) {
  Outcome out;
  testing_support::LevelRun run(level, seed, dataDir);
  Autoplayer player(run, strategy);
  run.onInput = [&] { player.Input(); };
  for (int f = 0; f < maxFrames && !run.quit(); ++f) {
    run.Frame();
    GameController1* gc = GameController1::Ins.get();
    if (gc && out.playFrame < 0 && gc->GameStage == GameStage::InGame) {
      out.playFrame = run.frame();
      out.map = MapName();
    }
    if (engine::PlayerPrefs::GetInt("Level", level) > level) {
      out.won = true;
      out.winFrame = run.frame();
      break;
    }
    if (gc && gc->GameStage == GameStage::EndGame && !gc->isGameWin) {
      out.lost = true;
      out.caught = gc->Catched;
      break;
    }
  }
  out.frames = run.frame();
  if (MasterLevel* ml = MasterLevel::Ins.get(); ml && ml->currentLevelData) out.babies = ml->currentLevelData->numberTarget;
  out.note = player.note();
  if (script)
    *script = run.ScriptText({{"level", level}, {"seed", seed}, {"map", out.map}, {"winFrame", out.winFrame}});
  return out;
}

// The map a seed gives a level: the run through the menus to the start of play.
inline std::string MapOfSeed(int level, int seed, const std::filesystem::path& dataDir) {
  testing_support::LevelRun run(level, seed, dataDir);
  Autoplayer player(run, Strategy::Planner);
  run.onInput = [&] { player.Input(); };
  for (int f = 0; f < 3000 && !run.quit(); ++f) {
    run.Frame();
    GameController1* gc = GameController1::Ins.get();
    if (gc && gc->GameStage == GameStage::InGame) return MapName();
  }
  return "";
}

}  // namespace autoplay
