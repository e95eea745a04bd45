// The desktop's placeholder ads: a full-screen card drawn over the game (its own canvas, above every
// other) with a countdown in real time and a close button that is enabled when it ends; a skip
// button closes early and earns nothing. Also the bottom banner strip. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace sdk {

struct PlaceholderSpec {
  std::string title;     // "Rewarded video", "Interstitial", "App open"
  std::string detail;    // the placement or ad unit
  float seconds = 0.0f;  // the countdown before the close button works; 0: closable at once
  bool skippable = false;
};

class PlaceholderAd : public engine::Behaviour {
  HS_COMPONENT(PlaceholderAd, engine::Behaviour)

 public:
  // Builds the card; `closed(watched)` runs once when the player closes it (watched: the countdown
  // had ended). The card survives scene loads until it is closed.
  static PlaceholderAd* Show(const PlaceholderSpec& spec, std::function<void(bool watched)> closed);
  static bool AnyShowing();

  float remaining = 0.0f;
  engine::Ref<engine::Text> countdownText;
  engine::Ref<engine::Button> closeButton;
  std::function<void(bool)> onClosed;

  void Update() override;
  void Close(bool watched);
  void OnDestroy() override;
};

// The bottom banner strip (the reference canvas's lowest 150 units), over the game.
class PlaceholderBanner {
 public:
  static void SetShown(bool shown);
  static bool shown();
};

}  // namespace sdk
