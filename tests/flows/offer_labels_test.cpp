// The offers of "GameScene" as a player reads them: each label says what the offer costs, each
// button has a face of its own, and every caption stands out from what it is drawn on by 4.5:1 or
// more (the web's accessibility measure, worked out here from the colours the scene built).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effects.h"
#include "screens/skin_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;

namespace {

// Relative luminance and contrast ratio of opaque sRGB colours, as the guidelines define them.
double Luminance(Color c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` laid over `under` by its alpha.
Color Over(Color top, Color under) {
  const float a = top.a;
  return Color(top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a));
}

struct OfferLabels : testing_support::GameSceneFlowTest {
  Transform* canvas() const { return hub()->transform(); }
  GameObject* At(const std::string& path) const {
    Transform* t = canvas()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // The worst contrast of `label` over `backdrop`: a see-through backdrop is laid over black and
  // over white, since the level's view behind it can be anything.
  double WorstContrast(GameObject* label, GameObject* backdrop) const {
    Text* t = label->GetComponent<Text>();
    Image* i = backdrop->GetComponent<Image>();
    if (!t || !i) return 0;
    const Color c = i->color;
    if (c.a >= 1.0f) return Contrast(t->color, c);
    return std::min(Contrast(t->color, Over(c, Color::black())), Contrast(t->color, Over(c, Color::white())));
  }
};

TEST_F(OfferLabels, EveryOfferSaysWhatItCostsAndReadsAtFourAndAHalfToOne) {
  LaunchLevel(2);
  const std::string stats = "mainMenuPanel/mainMenuPanel/StatPanel/statsPanel/UpgradeMoveSpeed/";
  const std::string boss = "bossFightPanel/Box/PlayButtons/";
  GameObject* card = hub()->skinPanelManager->WeaponPanel->btn.at(1).get();
  ASSERT_NE(card, nullptr);
  const std::string cardPath = UIPath(card).substr(std::string("Canvas/").size()) + "/";
  struct Row {
    std::string label, backdrop;
    const char* text;  // what the label says ("" when it is filled in at run time)
  };
  const Row rows[] = {
      {stats + "coinBar/priceText", stats + "coinBar", "150"},
      {stats + "adsBar/Text", stats + "adsBar", "WATCH AD"},
      {"chooseRole/Box/RoleButton1/Video/Text", "chooseRole/Box/RoleButton1/Video", "WATCH AD"},
      {boss + "playBtn/Text", boss + "playBtn", "PLAY"},
      {boss + "playBtn/FreeMark/Text", boss + "playBtn/FreeMark", "FREE"},
      {boss + "adsPLayBtn/Text", boss + "adsPLayBtn", "WATCH AD TO PLAY"},
      {boss + "adsPLayBtn/VideoMark/Text", boss + "adsPLayBtn/VideoMark", "AD"},
      {"bossFightPanel/Box/noThanksBtn/Text", "bossFightPanel/Box/noThanksBtn", "No, thanks"},
      {cardPath + "BuyBtn/CoinCountText", cardPath + "BuyBtn", ""},
      {cardPath + "WatchAdsBtn/adsCountText", cardPath + "WatchAdsBtn", ""},
      {"luckySpinUI/free/dailyRewardText", "luckySpinUI/free", "FREE SPIN"},
      {"luckySpinUI/ads/Text", "luckySpinUI/ads", "SPIN"},
      {"gameWinUI/X3Btn/xCoinText", "gameWinUI/X3Btn", ""},
      {"gameWinUI/X2Btn/Text", "gameWinUI/X2Btn", "DOUBLE IT"},
      {"gameWinUI/CollectCoinBtn/collectCoinText", "gameWinUI/CollectCoinBtn", ""},
      {"gameWinUI/rewardFillImage/fillText", "gameWinUI", ""},
      {"gameWinUI/rewardPanel/Box/ClaimReward/Text", "gameWinUI/rewardPanel/Box/ClaimReward", "CLAIM"},
      {"gameWinUI/rewardPanel/Box/Close/Text", "gameWinUI/rewardPanel/Box/Close", "No thanks"},
      {"gameOverUI/BgCl/revivePlayerBtn/Text", "gameOverUI/BgCl/revivePlayerBtn", "REVIVE"},
      {"gameOverUI/BgCl/moreTimeBtn/Text", "gameOverUI/BgCl/moreTimeBtn", "+30 SECONDS"},
      {"gameOverUI/BgCl/nothanksBtn/Text", "gameOverUI/BgCl/nothanksBtn", "No thanks"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    GameObject* label = At(r.label);
    GameObject* backdrop = At(r.backdrop);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(backdrop, nullptr);
    if (*r.text) {
      EXPECT_EQ(label->GetComponent<Text>()->text, r.text);
    }
    EXPECT_GE(WorstContrast(label, backdrop), 4.5) << "over " << r.backdrop;
  }
  // The percentage towards the next weapon sits beside its bar, not on the bar's two colours.
  GameObject* fillText = At("gameWinUI/rewardFillImage/fillText");
  EXPECT_FALSE(fillText->transform()->IsChildOf(At("gameWinUI/rewardFillImage/Back")->transform()));
}

// Every button of the canvas has a face the player can see, and the caption on it reads at 4.5:1
// or more. The exceptions: the item picture that previews a shop card is its own face, the
// privacy policy is a link, and the cheat button is a developer's hidden corner.
TEST_F(OfferLabels, EveryButtonLooksPressableAndItsCaptionReads) {
  LaunchLevel(2);
  int buttons = 0, captions = 0;
  for (Button* b : hub()->gameObject()->GetComponentsInChildren<Button>(true)) {
    GameObject* go = b->gameObject();
    const std::string path = UIPath(go);
    if (go->name == "PreviewBtn" || go->name == "Privacy" || go->name == "CheatBtn") continue;
    ++buttons;
    auto* face = dynamic_cast<Image*>(b->targetGraphic.get());
    ASSERT_NE(face, nullptr) << path;
    EXPECT_TRUE(face->color.a >= 0.5f || !face->sprite.empty()) << path << " has no face";
    if (face->color.a < 1.0f || !face->sprite.empty()) continue;
    for (int i = 0; i < go->transform()->childCount(); ++i) {
      GameObject* child = go->transform()->GetChild(i)->gameObject();
      Text* t = child->GetComponent<Text>();
      if (!t || child->GetComponent<Outline>()) continue;
      ++captions;
      EXPECT_GE(Contrast(t->color, face->color), 4.5) << UIPath(child) << " \"" << t->text << "\"";
    }
  }
  EXPECT_GE(buttons, 40);
  EXPECT_GE(captions, 25);
}

}  // namespace
