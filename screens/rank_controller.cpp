// The rank list's rows: the player's rank falls by 4 at every showing and is stored; opponents
// ranked just above it are made up anew each time.
#include "screens/rank_controller.h"
#include "engine/core/app_log.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/helper.h"
#include "screens/rank_names.h"

using namespace engine;

namespace {

void Write(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// Nicknames come from the store (the player's own, typed in the settings): their markup is shown
// as written, never applied.
void WriteName(const Ref<Text>& label, const std::string& name) {
  if (!label) return;
  label->supportRichText = false;
  label->text = name;
}

}  // namespace

RankController::RankController() : nameList(kRankNames, kRankNames + kRankNameCount) {}

void RankController::Awake() {
  Ref<RankController> self = this;
  if (backBtn) backBtn->onClick.AddListener([self] { if (self) self->OnClickBack(); });
}

void RankController::OnClickBack() {}

void RankController::updateRank() {
  engine::AppLog::Log("run");
  const int stored = PlayerPrefs::GetInt(Helper::PlayerRank, 9999);
  // The climb stops where every opponent row still has a rank of 1 or more above the player; a
  // rank already past that point stays where it is, and none is shown below 1.
  const int rows = static_cast<int>(rankElements.size());
  rank = std::max(SaturatedSum(stored, -4), std::min(stored, rows + 1));
  rank = std::max(rank, 1);
  engine::AppLog::Logf("{}", rank);
  PlayerPrefs::SetInt(Helper::PlayerRank, rank);
  score = PlayerPrefs::GetInt(Helper::PLayerScore, 0);
  WriteName(playerRank.nameText, PlayerPrefs::GetString(Helper::PlayerNickName, "You"));
  Write(playerRank.rankText, std::to_string(rank));
  Write(playerRank.scoreText, std::to_string(score));
  engine::AppLog::Logf("{}", rankElements.size());
  for (int i = static_cast<int>(rankElements.size()) - 1; i >= 0; --i) {
    engine::AppLog::Logf("run {}", i);
    rank = std::max(rank - 1, 1);
    score = SaturatedSum(score, Random::Range(5, 10));
    RankElement& row = rankElements[static_cast<size_t>(i)];
    const std::string& name =
        nameList.empty() ? std::string() : nameList[static_cast<size_t>(Random::Range(0, static_cast<int>(nameList.size())))];
    WriteName(row.nameText, name);
    Write(row.rankText, std::to_string(rank));
    Write(row.scoreText, std::to_string(score));
  }
}

HS_METHODS(RankController) {
  engine::MethodRegistry::Add("OnClickBack", &RankController::OnClickBack);
  engine::MethodRegistry::Add("updateRank", &RankController::updateRank);
}
