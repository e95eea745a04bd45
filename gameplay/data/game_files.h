// The animator controllers and timelines the game loads by name: the loads go through here, and the
// asset checker reads these same lists, so a file the game loads is never one the checker skips.
#pragma once
#include <array>
#include <memory>

#include "engine/anim/controller.h"
#include "engine/timeline/timeline_asset.h"

// assets/anim/<name>.json, in the order of kGameAnimators.
enum class GameAnimator { Player, Parent, Cloud, Watch, Boss };
inline constexpr std::array<const char*, 5> kGameAnimators = {"Player", "Parent", "Cloud", "Watch", "Boss"};

// assets/timelines/<name>.json, in the order of kGameTimelines.
enum class GameTimeline { Intro, BoosterCutScene, Catch };
inline constexpr std::array<const char*, 3> kGameTimelines = {"Intro", "BoosterCutScene", "Catch"};

inline std::shared_ptr<const engine::AnimatorController> LoadGameAnimator(GameAnimator a) {
  return engine::AnimatorController::Load(kGameAnimators[static_cast<size_t>(a)]);
}

inline std::shared_ptr<const engine::TimelineAsset> LoadGameTimeline(GameTimeline t) {
  return engine::TimelineAsset::Load(kGameTimelines[static_cast<size_t>(t)]);
}
