// PlayableDirector: plays a timeline asset on scene objects bound by stream name; signals call
// methods by name. Ticked by TimelineSystem just before the animators step.
#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

class GameObject;

enum class DirectorWrapMode { Hold, Loop, None };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };
enum class PlayState { Stopped, Paused, Playing };

class PlayableDirector : public Behaviour {
  HS_COMPONENT(PlayableDirector, Behaviour)

 public:
  PlayableDirector();
  // A copy keeps the asset, settings and bindings (bindings into the copied tree follow the copy)
  // and starts stopped.
  PlayableDirector(const PlayableDirector& o);
  ~PlayableDirector() override;

  std::shared_ptr<const TimelineAsset> playableAsset;
  bool playOnAwake = true;  ///< plays whenever the director is enabled
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  double initialTime = 0;  ///< where Play starts after a stop. [Limit: >= 0]

  PlayState state() const { return state_; }
  double time() const { return time_; }
  // Jumps to a time (clamped at 0). While playing, the next tick starts a new pass there: its
  // signals fire from that time on, none of the ones jumped over.
  void SetTime(double time);
  double duration() const { return playableAsset ? playableAsset->duration : 0.0; }

  // From stopped: starts at the time set (else initialTime). From paused: resumes.
  void Play();
  void Play(std::shared_ptr<const TimelineAsset> asset);
  // Applies each activation track's post-playback state, goes back to initialTime, raises stopped.
  void Stop();
  void Pause();
  void Resume();
  // Applies every track at the current time now (activation, transforms, animation poses); fires
  // no signals. Works in any state.
  void Evaluate();

  // Bindings by stream name: a GameObject, a component of one, or an Animator for animation tracks.
  void SetGenericBinding(const std::string& streamName, Object* target);
  void SetGenericBinding(const PlayableBinding& output, Object* target) { SetGenericBinding(output.streamName, target); }
  Object* GetGenericBinding(const std::string& streamName) const;
  void ClearGenericBinding(const std::string& streamName);

  Event<PlayableDirector*> played, paused, stopped;

  // One tick of `deltaTime` seconds of the director's clock (the frame hook calls it).
  void Tick(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class TimelineSystem;
  struct Revert {
    int track;
    Ref<GameObject> target;
    bool wasActive;
  };
  struct Firing {
    double at;
    int track;
    const SignalMarker* marker;
  };

  GameObject* BoundObject(int track) const;
  Object* Binding(const std::string& streamName) const;
  void EvaluateAt(double t, bool animationOnly);
  void CollectSignals(double t0, double t1, bool inclusive, std::vector<Firing>& out) const;
  void FireSignals(const std::vector<Firing>& firings);
  void WarnOnce(const std::string& key, const std::string& text);
  void StopNow();

  std::vector<std::pair<std::string, Ref<Object>>> bindings_;
  PlayState state_ = PlayState::Stopped;
  double time_ = 0;
  bool timeSet_ = false;   // SetTime while stopped: Play starts there instead of initialTime
  bool fresh_ = true;      // the next tick starts a pass: signals exactly at time_ fire
  bool evaluating_ = false;
  bool stopPending_ = false;
  uint64_t generation_ = 0;  // bumped by Play, Stop and SetTime: a running signal walk gives up
  std::shared_ptr<const TimelineAsset> playing_;  // the asset the current run started with
  std::vector<Revert> revert_;
  std::unordered_set<std::string> warned_;
  int systemIndex_ = -1;
};

}  // namespace engine
