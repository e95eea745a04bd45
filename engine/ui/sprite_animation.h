// A frame animation graphic (used where the original had a 2D skeletal graphic): it shows its
// sprites in turn at `frameRate`, its clock scaled by `timeScale` and by game time.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class SpriteAnimation : public Image {
  HS_COMPONENT(SpriteAnimation, Image)
 public:
  SpriteAnimation() { SetUpdateMask(kWantsUpdate); }
  SpriteAnimation(const SpriteAnimation& o) = default;

  std::vector<std::string> frames;  // sprite names
  float frameRate = 12.0f;          // frames per second [Limit: > 0]
  float timeScale = 1.0f;           // 0 holds the current frame
  bool loop = true;                 // otherwise it stops on the last frame
  bool unscaledTime = false;

  float time() const { return time_; }
  int currentFrame() const;
  void Restart() { time_ = 0; Apply(); }

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float time_ = 0;
};

}  // namespace engine
