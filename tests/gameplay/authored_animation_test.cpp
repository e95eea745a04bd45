// The authored animator controllers and timelines: they load without errors, carry the parameters
// and names the game's code uses, and keep their events and signals in the order the game needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/log.h"
#include "engine/timeline/timeline_asset.h"

using namespace engine;

namespace {

// Loads controllers and timelines by name and compares what they hold with the names, types and
// order written in the tests. From a controller the tests reach a clip with FindClip, and the two
// helpers reduce its events to a list of names or to one time. Timelines are walked through their
// tracks to the signals, or through outputs() to the clips of one track. Each test loads its own
// assets, so the tests can run in any order.
std::vector<std::string> EventNames(const AnimationClip& clip) {
  std::vector<std::string> out;
  for (const ClipEvent& e : clip.events) out.push_back(e.functionName);
  return out;
}

// Gives the time of the first event with this name, in clip seconds, or -1 if there is none.
float EventTime(const AnimationClip& clip, const std::string& name) {
  for (const ClipEvent& e : clip.events)
    if (e.functionName == name) return e.time;
  return -1.0f;
}

}  // namespace

TEST(AuthoredAnimation, ControllersLoadWithTheParametersTheCodeSets) {
  struct Case {
    const char* file;
    std::vector<std::pair<const char*, AnimatorControllerParameterType>> params;
  };
  using P = AnimatorControllerParameterType;
  const Case cases[] = {
      {"Player", {{"isRunning", P::Bool}, {"Attack", P::Trigger}, {"AtkSpeed", P::Float}, {"isWin", P::Bool},
                  {"isLose", P::Trigger}}},
      {"Parent", {{"Speed", P::Float}, {"isRunning", P::Bool}, {"Crying", P::Bool}}},
      {"Cloud", {{"InOut", P::Bool}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Must exist before Load to catch the errors logged there. A new one per case keeps the counts
    // apart.
    LogCapture log;
    auto ctrl = AnimatorController::Load(c.file);
    ASSERT_FALSE(ctrl->empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (auto [name, type] : c.params) {
      int i = ctrl->FindParameter(name);
      // Stops before a negative index is cast to size_t, where it would become a huge one.
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(ctrl->parameters[static_cast<size_t>(i)].type, type) << name;
    }
  }
}

TEST(AuthoredAnimation, AttackSwitchesTheHitBoxInsideTheAttackLock) {
  auto ctrl = AnimatorController::Load("Player");
  auto attack = ctrl->FindClip("Attack");
  ASSERT_TRUE(attack);
  // Compares the whole list, so an extra, missing or moved event fails too.
  EXPECT_EQ(EventNames(*attack),
            (std::vector<std::string>{"activeWeapon", "EnnableHitBox", "DisableHitbox", "DisableWeapon"}));
  const auto& layer = ctrl->layers.at(0);
  const AnimatorState& st = layer.states.at(static_cast<size_t>(layer.FindState("Attack")));
  EXPECT_EQ(st.speedParameter, "AtkSpeed");
  // At the default 2 attacks a second and at the upgrade's 4 the box is on and off again before the
  // 1 / attackSpeed lock ends.
  for (float atkSpeed : {2.0f, 4.0f}) {
    // The state's speed follows AtkSpeed, so clip times shrink by that factor. An event at 0.5 in
    // the clip comes after 0.25 s at speed 2 and 0.125 s at speed 4.
    float on = EventTime(*attack, "EnnableHitBox") / atkSpeed;
    float off = EventTime(*attack, "DisableHitbox") / atkSpeed;
    EXPECT_GT(off, on);
    EXPECT_LT(off, 1.0f / atkSpeed) << atkSpeed;
    // Holds only for a clip one second long: at speed 2 both sides are then 0.5 s.
    EXPECT_NEAR(attack->length / atkSpeed, 1.0f / atkSpeed, 1e-6f);
  }
}

TEST(AuthoredAnimation, CloudOpensAndSwitchesItselfOff) {
  auto ctrl = AnimatorController::Load("Cloud");
  auto open = ctrl->FindClip("Open");
  ASSERT_TRUE(open);
  EXPECT_EQ(EventNames(*open), (std::vector<std::string>{"DisableClound"}));
  // The event sits on the clip's very end, so the cloud is not switched off while still opening.
  EXPECT_FLOAT_EQ(EventTime(*open, "DisableClound"), open->length);
}

TEST(AuthoredAnimation, TimelinesCarryTheirSignalsInOrder) {
  struct Case {
    const char* file;
    std::vector<std::string> signals;
  };
  const Case cases[] = {
      {"Intro", {"BeginSetUp", "CloseEyes", "ChangeToHideObject", "EndSetUp", "OpenEyes"}},
      {"BoosterCutScene", {"SetUp", "ShowBaby", "EndCutScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    auto tl = TimelineAsset::Load(c.file);
    ASSERT_FALSE(tl->empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    std::vector<std::string> names;
    // Names are gathered track by track in stored order and are not sorted by time.
    for (const TrackAsset& t : tl->tracks)
      for (const SignalMarker& s : t.signals) names.push_back(s.method);
    EXPECT_EQ(names, c.signals);
    // Needs a signal on the first track, since back() on an empty list is undefined. A signal
    // exactly at the end is allowed.
    EXPECT_GE(tl->duration, tl->tracks.front().signals.back().time);
  }
}

TEST(AuthoredAnimation, CatchTimelineDrivesThePlayerTrackWithAPlayerClip) {
  auto tl = TimelineAsset::Load("Catch");
  auto player = AnimatorController::Load("Player");
  // Without this flag the test would pass if no output had the name, as the loop would check
  // nothing.
  bool found = false;
  for (const PlayableBinding& out : tl->outputs()) {
    if (out.streamName != "PLayerTrack") continue;
    found = true;
    EXPECT_EQ(out.outputType, TrackType::Animation);
    for (const TimelineClip& c : tl->tracks.at(static_cast<size_t>(out.trackIndex)).clips)
      EXPECT_TRUE(player->FindClip(c.clip)) << c.clip;
  }
  EXPECT_TRUE(found);
}
