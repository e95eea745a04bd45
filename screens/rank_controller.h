// RankController: the rank list the win screen opens after every second win. The player's row
// climbs 4 places at every showing; made-up opponents named from a built-in list fill the rows
// just above it. Only the player's rank is stored.
#pragma once
#include <string>
#include <vector>

#include "screens/ui_controller.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// One row of the list.
struct RankElement {
  engine::Ref<engine::Text> rankText;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> scoreText;
};

// A row component of the same shape; nothing uses it.
class LeaderboardElement : public engine::Behaviour {
  HS_COMPONENT(LeaderboardElement, engine::Behaviour)

 public:
  engine::Ref<engine::Text> Rank;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> Socre;

  LeaderboardElement() { SetUpdateMask(engine::kWantsNone); }
};

class RankController : public UIController {
  HS_COMPONENT(RankController, UIController)

 public:
  static constexpr int kNameCount = 1144;

  engine::Ref<engine::Button> backBtn;
  RankElement playerRank;                // the player's row
  std::vector<RankElement> rankElements;  // the opponents; the first row has the best rank
  std::vector<std::string> nameList;     // the built-in nicknames (not saved with the scene)
  int rank = 0;   // the rank being written
  int score = 0;  // the score being written

  RankController();
  void Awake() override;
  void OnClickBack();
  // Fills the rows and stores the player's new rank.
  void updateRank();
};
