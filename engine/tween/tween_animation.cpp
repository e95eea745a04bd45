// The data-configured tween component and its methods by name.
#include "engine/tween/tween_animation.h"

#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
// The list is a function-local static, so it is built at its first use and resolvers can be
// registered during static initialisation, whatever the order.
std::vector<TweenColorResolver>& Resolvers() {
  static std::vector<TweenColorResolver> list;
  return list;
}

const char* AnimationTypeName(TweenAnimationType t) {
  switch (t) {
    case TweenAnimationType::Move: return "Move";
    case TweenAnimationType::LocalMove: return "LocalMove";
    case TweenAnimationType::Rotate: return "Rotate";
    case TweenAnimationType::LocalRotate: return "LocalRotate";
    case TweenAnimationType::Scale: return "Scale";
    case TweenAnimationType::Color: return "Color";
    case TweenAnimationType::Fade: return "Fade";
  }
  return "?";
}
}  // namespace

// These strings are what data binds to, so renaming one breaks existing bindings even though the
// code still compiles.
HS_METHODS(TweenAnimation) {
  MethodRegistry::Add("DOPlay", &TweenAnimation::DOPlay);
  MethodRegistry::Add("DOPause", &TweenAnimation::DOPause);
  MethodRegistry::Add("DORestart", &TweenAnimation::DORestart);
  MethodRegistry::Add("DOKill", &TweenAnimation::DOKill);
  MethodRegistry::Add("DOComplete", &TweenAnimation::DOComplete);
}

// Leaves out `tween_` and `created_`, so the copy starts without a tween and cannot pause or kill
// the original's. The list is written by hand: a new field has to be added here or copies get its
// default.
TweenAnimation::TweenAnimation(const TweenAnimation& o)
    : Behaviour(o),
      type(o.type), endValueV3(o.endValueV3), endValueFloat(o.endValueFloat), endValueColor(o.endValueColor),
      duration(o.duration), delay(o.delay), ease(o.ease), loops(o.loops), loopType(o.loopType),
      rotateMode(o.rotateMode), relative(o.relative), autoplay(o.autoplay), autoKill(o.autoKill),
      ignoreTimeScale(o.ignoreTimeScale), id(o.id) {}

void TweenAnimation::AddColorResolver(TweenColorResolver resolver) { Resolvers().push_back(std::move(resolver)); }

void TweenAnimation::CreateTween() {
  // Set before anything can fail, so a missing transform or colour resolver is not tried again.
  // `tween_` then stays an empty handle and later calls on it do nothing.
  created_ = true;
  Transform* t = transform();
  if (!t) return;
  switch (type) {
    case TweenAnimationType::Move: tween_ = Tween::Move(t, endValueV3, duration); break;
    case TweenAnimationType::LocalMove: tween_ = Tween::LocalMove(t, endValueV3, duration); break;
    case TweenAnimationType::Rotate: tween_ = Tween::Rotate(t, endValueV3, duration, rotateMode); break;
    case TweenAnimationType::LocalRotate: tween_ = Tween::LocalRotate(t, endValueV3, duration, rotateMode); break;
    case TweenAnimationType::Scale: tween_ = Tween::Scale(t, endValueV3, duration); break;
    case TweenAnimationType::Color:
    case TweenAnimationType::Fade: {
      TweenColorAccess access;
      bool found = false;
      // Resolvers are asked in the order they were registered, and the first that accepts the
      // object and supplies both functions wins.
      for (auto& r : Resolvers())
        if (r && r(*gameObject(), access) && access.get && access.set) { found = true; break; }
      if (!found) {
        Debug::Errorf("TweenAnimation on '{}': type {} needs a graphic with a colour on the object; no tween made",
                      gameObject()->name, AnimationTypeName(type));
        return;
      }
      // The tween lives as long as the graphic, not just its object.
      Object* owner = access.target ? access.target : t;
      if (type == TweenAnimationType::Color) {
        tween_ = Tween::TweenColor(access.get, access.set, endValueColor, duration, owner);
      } else {
        // The functions are copied because `access` is a local that is gone when the tween runs.
        // The setter reads the current colour each time and replaces only alpha, so changes to
        // red, green and blue during a fade survive.
        auto get = access.get;
        auto set = access.set;
        tween_ = Tween::TweenFloat([get] { return get().a; },
                                   [get, set](float a) { Color c = get(); c.a = a; set(c); }, endValueFloat, duration,
                                   owner);
      }
      break;
    }
  }
  // Applied directly after creation because delay, loops and relative are refused once the tween
  // has started. On an empty handle the whole chain has no effect.
  tween_.SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetRelative(relative).SetAutoKill(autoKill)
      .SetUpdate(ignoreTimeScale);
  if (!id.empty()) tween_.SetId(id);
}

// Made at Start rather than at the first enable so that fields set right after AddComponent count.
void TweenAnimation::Start() {
  if (created_) return;
  CreateTween();
  // Pausing before the first update holds back the delay as well, and the start value is not read
  // until DOPlay.
  if (!autoplay) tween_.Pause();
}

void TweenAnimation::OnEnable() {
  // Does nothing while no tween has been made; Start handles that case. Later it resumes a paused
  // tween but does not replay a completed one.
  if (created_ && autoplay) tween_.Play();
}

// The tween's target is the transform or the graphic, not this component, so removing the
// component alone would not end it.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

void TweenAnimation::DOPlay() {
  // May run before Start, which then finds `created_` set and returns, so it does not pause this
  // tween again when `autoplay` is off.
  if (!created_) CreateTween();
  tween_.Play();
}

void TweenAnimation::DOPause() { tween_.Pause(); }

void TweenAnimation::DORestart() {
  // A new tween already stands at its start, so no rewind is needed. Once a tween has died, by
  // DOKill or by completing with `autoKill` on, the restart below has no effect.
  if (!created_) { CreateTween(); return; }
  tween_.Restart();
}

void TweenAnimation::DOKill() { tween_.Kill(); }

void TweenAnimation::DOComplete() {
  // Creates the tween if needed so that the end value is applied even before Start; an endless
  // tween is left alone.
  if (!created_) CreateTween();
  tween_.Complete();
}

}  // namespace engine
