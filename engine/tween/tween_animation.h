// TweenAnimation: a tween configured as component data (the scene builder or an asset sets the
// fields); it makes its tween before its first frame and plays it then when `autoplay` is set,
// and again at every later enable.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, Color, Fade };

// How a colour or fade animation reaches a graphic's colour; UI code registers resolvers.
struct TweenColorAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
  Object* target = nullptr;  // the component whose colour it is
};
using TweenColorResolver = std::function<bool(GameObject& object, TweenColorAccess& out)>;

class TweenAnimation : public Behaviour {
  HS_COMPONENT(TweenAnimation, Behaviour)

 public:
  TweenAnimation() { SetUpdateMask(kWantsNone); }
  // A copy gets its own tween at its own first enable.
  TweenAnimation(const TweenAnimation& o);
  TweenAnimation& operator=(const TweenAnimation&) = delete;

  TweenAnimationType type = TweenAnimationType::Move;
  Vector3 endValueV3;                 // Move, LocalMove (position); Rotate, LocalRotate (euler degrees); Scale
  float endValueFloat = 0.0f;         // Fade: the end alpha [0, 1]
  Color endValueColor = Color::white();  // Color
  float duration = 1.0f;              // seconds [>= 0]
  float delay = 0.0f;                 // seconds [>= 0]
  Ease ease = Ease::OutQuad;
  int loops = 1;                      // -1 endless
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::FastBeyond360;
  bool relative = false;
  bool autoplay = true;
  bool autoKill = true;
  bool ignoreTimeScale = false;
  std::string id;

  // Bound by name (editor events, signals): play, pause, restart, kill, complete.
  void DOPlay();
  void DOPause();
  void DORestart();
  void DOKill();
  void DOComplete();

  TweenHandle tween() const { return tween_; }

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void AddColorResolver(TweenColorResolver resolver);

 private:
  void CreateTween();
  TweenHandle tween_;
  bool created_ = false;
};

}  // namespace engine
