// PlayableDirector: play state, time and wrapping, bindings, track evaluation and signals.
#include "engine/timeline/playable_director.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/timeline/timeline_system.h"

namespace engine {
namespace {
// A looping timeline that a tick jumps over more often than this fires the first passes' signals only.
constexpr int kMaxSignalLoopsPerTick = 16;

// Lets a binding name either an object or one of its components; null and other kinds of Object
// give null.
GameObject* ObjectOf(Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

// Linear between the keys that carry the channel; held outside them.
template <class T, class Get, class Mix>
bool SampleKeys(const std::vector<TransformKey>& keys, double t, Get get, Mix mix, T& out) {
  const TransformKey* before = nullptr;
  const TransformKey* after = nullptr;
  // Ends with the last key at or before t and the first key after it, which relies on the keys
  // being sorted by time.
  for (const TransformKey& k : keys) {
    if (!get(k)) continue;
    if (k.time <= t) before = &k;
    else if (!after) after = &k;
  }
  // With no key for this channel, out stays untouched and the caller leaves that part of the
  // transform alone.
  if (!before && !after) return false;
  // In the mixed case before->time <= t < after->time, so the divisor is above 0. Keys at 1 and 3
  // with t = 1.5 mix by 0.25.
  if (!before) out = *get(*after);
  else if (!after) out = *get(*before);
  else out = mix(*get(*before), *get(*after), static_cast<float>((t - before->time) / (after->time - before->time)));
  return true;
}
}  // namespace

// Asks for no update callbacks of its own; OnEnable registers the director with TimelineSystem
// instead.
PlayableDirector::PlayableDirector() { SetUpdateMask(kWantsNone); }

// Copies settings, events and bindings but not playback: the copy's time is initialTime, not the
// source's current time, and the recorded activation states stay with the source.
PlayableDirector::PlayableDirector(const PlayableDirector& o)
    : Behaviour(o),
      playableAsset(o.playableAsset),
      playOnAwake(o.playOnAwake),
      extrapolationMode(o.extrapolationMode),
      timeUpdateMode(o.timeUpdateMode),
      initialTime(o.initialTime),
      played(o.played),
      paused(o.paused),
      stopped(o.stopped),
      bindings_(o.bindings_),
      time_(o.initialTime) {}

PlayableDirector::~PlayableDirector() {
  // The engine or the system may already be gone when a director is destroyed, so both are tested.
  if (systemIndex_ >= 0 && Engine::HasCurrent())
    if (auto* sys = Engine::Current().FindService<TimelineSystem>()) sys->Remove(this);
}

void PlayableDirector::OnEnable() {
  if (Engine::HasCurrent()) Engine::Current().Service<TimelineSystem>().Add(this);
  // Since OnDisable stops playback, this starts the timeline again on a later enable too, not just
  // the first.
  if (playOnAwake && playableAsset && state_ == PlayState::Stopped) Play();
}

void PlayableDirector::OnDisable() {
  if (Engine::HasCurrent())
    if (auto* sys = Engine::Current().FindService<TimelineSystem>()) sys->Remove(this);
  // If an evaluation caused the disabling, for example an activation track switching off the
  // director's own object, this stop waits until that evaluation ends.
  Stop();
}

void PlayableDirector::WarnOnce(const std::string& key, const std::string& text) {
  // insert reports true only for a new key, so a problem met on each tick is logged once per
  // director.
  if (warned_.insert(key).second) Debug::LogWarning(text);
}

// ---------------------------------------------------------------- bindings

void PlayableDirector::SetGenericBinding(const std::string& streamName, Object* target) {
  // Replaces an existing entry, so a stream name has at most one binding through this method.
  for (auto& [name, ref] : bindings_)
    if (name == streamName) {
      ref = target;
      return;
    }
  bindings_.emplace_back(streamName, target);
}

Object* PlayableDirector::Binding(const std::string& streamName) const {
  for (auto& [name, ref] : bindings_)
    if (name == streamName) return ref.get();
  return nullptr;
}

Object* PlayableDirector::GetGenericBinding(const std::string& streamName) const { return Binding(streamName); }

void PlayableDirector::ClearGenericBinding(const std::string& streamName) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [&](const auto& b) { return b.first == streamName; }),
                  bindings_.end());
}

GameObject* PlayableDirector::BoundObject(int track) const {
  // The playing asset comes first: playableAsset can be changed during playback, and track indices
  // refer to what is playing.
  const TimelineAsset* asset = playing_ ? playing_.get() : playableAsset.get();
  if (!asset || track < 0 || track >= static_cast<int>(asset->tracks.size())) return nullptr;
  return ObjectOf(Binding(asset->tracks[track].name));
}

// ---------------------------------------------------------------- play state

void PlayableDirector::Play() {
  std::shared_ptr<const TimelineAsset> asset = playableAsset;
  std::string owner = gameObject() ? gameObject()->name : std::string("?");
  if (!asset) {
    WarnOnce("noasset", "PlayableDirector on '" + owner + "' has no timeline to play");
    return;
  }
  // Playing the same asset again does not restart it: it continues when paused and does nothing
  // when running. Unlike Resume, this path raises played.
  if (state_ != PlayState::Stopped && playing_ == asset) {
    if (state_ == PlayState::Paused) {
      state_ = PlayState::Playing;
      played.Invoke(this);
    }
    return;
  }
  if (state_ != PlayState::Stopped) {
    Stop();
    if (state_ != PlayState::Stopped) return;  // deferred: asked from inside an evaluation
  }
  playing_ = asset;
  // A time set while stopped is used for this one start; otherwise playback begins at initialTime.
  if (!timeSet_) time_ = initialTime;
  timeSet_ = false;
  // Makes the first tick include signals placed exactly at the start time.
  fresh_ = true;
  // Tells a Tick or FireSignals still on the call stack that its playback is over.
  ++generation_;
  revert_.clear();
  // Records each activation target's own active flag before the first evaluation changes it;
  // StopNow needs it for Revert.
  for (size_t i = 0; i < asset->tracks.size(); ++i)
    if (asset->tracks[i].type == TrackType::Activation)
      if (GameObject* go = BoundObject(static_cast<int>(i))) revert_.push_back({static_cast<int>(i), go, go->activeSelf()});
  // Set before the event, so a listener that calls Pause or Stop acts on a running director.
  state_ = PlayState::Playing;
  played.Invoke(this);
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> asset) {
  playableAsset = std::move(asset);
  Play();
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  // The time stands still from here, but Tick goes on posing the animators.
  state_ = PlayState::Paused;
  paused.Invoke(this);
}

void PlayableDirector::Resume() {
  if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  if (state_ == PlayState::Stopped) return;
  // Stopping releases the asset and switches objects, so it must not happen within EvaluateAt's
  // track loop; that method carries out the request at its end.
  if (evaluating_) {
    stopPending_ = true;
    return;
  }
  StopNow();
}

void PlayableDirector::StopNow() {
  // Changed first, so a Stop called from a callback below returns at once and does not run this a
  // second time.
  state_ = PlayState::Stopped;
  ++generation_;
  // SetActive can run callbacks that destroy this director; self turns null then, and no member
  // may be touched.
  Ref<PlayableDirector> self(this);
  std::vector<Revert> reverts;
  // Takes the list out of the member, so callbacks that start playback cannot alter it during the
  // loop.
  reverts.swap(revert_);
  if (const TimelineAsset* asset = playing_.get()) {
    for (size_t i = 0; i < asset->tracks.size(); ++i) {
      const TrackAsset& tr = asset->tracks[i];
      if (tr.type != TrackType::Activation || tr.postPlaybackState == PostPlaybackState::LeaveAsIs) continue;
      GameObject* go = BoundObject(static_cast<int>(i));
      // Active switches the object on and Inactive switches it off; Revert replaces both target
      // and value below.
      bool on = tr.postPlaybackState == PostPlaybackState::Active;
      if (tr.postPlaybackState == PostPlaybackState::Revert) {
        // Revert uses the object recorded by Play, not the current binding, which may have changed
        // since. Without a surviving record nothing is switched.
        go = nullptr;
        for (Revert& r : reverts)
          if (r.track == static_cast<int>(i) && r.target) go = r.target, on = r.wasActive;
      }
      if (!go || go->IsDestroyPending()) continue;
      go->SetActive(on);
      if (!self) return;
    }
  }
  playing_.reset();
  time_ = initialTime;
  timeSet_ = false;
  fresh_ = true;
  // Raised last, so a listener may call Play or SetTime without the resets above wiping out its
  // effect.
  stopped.Invoke(this);
}

void PlayableDirector::SetTime(double t) {
  // Negative times become 0; there is no upper limit here, and Tick deals with a time beyond the
  // end.
  time_ = std::max(0.0, t);
  if (state_ == PlayState::Stopped) {
    // Remembered so that the next Play starts here and not at initialTime.
    timeSet_ = true;
  } else {
    // A signal exactly at the new time can fire on the next tick, and the new generation drops
    // signals gathered for the old position.
    fresh_ = true;
    ++generation_;
  }
}

// Applies the tracks at the current time without firing signals. It works while stopped too,
// through playableAsset.
void PlayableDirector::Evaluate() { EvaluateAt(time_, false); }

// ---------------------------------------------------------------- ticking

void PlayableDirector::Tick(float deltaTime) {
  if (state_ == PlayState::Stopped || !playing_) return;
  if (state_ == PlayState::Paused) {
    EvaluateAt(time_, true);  // the animators keep the paused pose
    return;
  }
  Ref<PlayableDirector> self(this);
  // Keeps the asset alive for the whole tick, since the gathered firings hold pointers to its
  // markers.
  std::shared_ptr<const TimelineAsset> asset = playing_;
  double d = asset->duration;
  // A negative step counts as 0, so playback does not run backwards.
  double t0 = time_, t1 = t0 + std::max(0.0f, deltaTime);
  bool inclusive = fresh_;
  fresh_ = false;
  bool finished = false;
  std::vector<Firing> firings;
  if (extrapolationMode == DirectorWrapMode::Loop && d > 0) {
    // Gets t1 before wrapping, so signals on both sides of the seam are found. With duration 4, t0
    // = 3.5 and a step of 1, it covers 3.5..4.5 and the time becomes 0.5.
    CollectSignals(t0, t1, inclusive, firings);
    time_ = std::fmod(t1, d);
  } else if (t1 >= d) {
    CollectSignals(t0, d, inclusive, firings);
    time_ = d;
    // The other modes stay at d. Later ticks then search from d to d without the start, so end
    // signals do not fire again.
    finished = extrapolationMode == DirectorWrapMode::None;
  } else {
    CollectSignals(t0, t1, inclusive, firings);
    time_ = t1;
  }
  // Read just before the callbacks: a Play, SetTime or completed stop within them changes it, and
  // this tick's remaining work no longer applies.
  uint64_t gen = generation_;
  EvaluateAt(time_, false);
  if (!self || gen != generation_) return;
  // Fired after evaluation, so receivers see objects already placed for the new time.
  FireSignals(firings);
  if (!self || gen != generation_) return;
  // Comes after the signals because FireSignals stops delivering once the state is no longer
  // Playing.
  if (finished && state_ == PlayState::Playing) Stop();
}

void PlayableDirector::CollectSignals(double t0, double t1, bool inclusive, std::vector<Firing>& out) const {
  const TimelineAsset& asset = *playing_;
  double d = asset.duration;
  bool loop = extrapolationMode == DirectorWrapMode::Loop && d > 0;
  // Numbers the passes the step touches. With duration 4, from 3.5 to 9 these are 0, 1 and 2, so a
  // marker at 1 is tried at 1, 5 and 9, and fires at 5 and 9.
  double kFirst = loop ? std::floor(t0 / d) : 0, kLast = loop ? std::floor(t1 / d) : 0;
  if (kLast - kFirst >= kMaxSignalLoopsPerTick) kLast = kFirst + kMaxSignalLoopsPerTick - 1;
  for (double k = kFirst; k <= kLast; k += 1.0)
    for (size_t ti = 0; ti < asset.tracks.size(); ++ti) {
      const TrackAsset& tr = asset.tracks[ti];
      if (tr.type != TrackType::Signal) continue;
      for (const SignalMarker& m : tr.signals) {
        // In a loop, a marker beyond the duration would otherwise fire during the next pass.
        if (loop && m.time > d) continue;
        double at = k * d + m.time;
        // The start is excluded and the end included, so a marker exactly between two ticks fires
        // once; inclusive adds the start after a play or a seek.
        if ((at > t0 || (inclusive && at >= t0)) && at <= t1) out.push_back({at, static_cast<int>(ti), &m});
      }
    }
  // Tracks were scanned one by one, so sorting restores time order; the stable sort keeps track
  // and marker order for equal times.
  std::stable_sort(out.begin(), out.end(), [](const Firing& a, const Firing& b) { return a.at < b.at; });
}

void PlayableDirector::FireSignals(const std::vector<Firing>& firings) {
  if (firings.empty()) return;
  Ref<PlayableDirector> self(this);
  std::shared_ptr<const TimelineAsset> keep = playing_;  // the markers point into it
  uint64_t gen = generation_;
  for (const Firing& f : firings) {
    // Checked before each signal, as the previous receiver may have destroyed, paused, stopped or
    // moved the director; the remaining signals are then dropped.
    if (!self || gen != generation_ || state_ != PlayState::Playing) return;
    const TrackAsset& tr = keep->tracks[f.track];
    Object* target = Binding(tr.name);
    if (!target) target = gameObject();  // an unbound signal track talks to the director's object
    GameObject* go = ObjectOf(target);
    // Receivers that are inactive in the hierarchy are passed over without an error.
    if (!go || !go->activeInHierarchy()) continue;
    bool delivered;
    // A bound component gets the call directly. A bound GameObject or Transform stands for the
    // whole object, so the call goes through SendMessage.
    if (auto* c = dynamic_cast<Component*>(target); c && !dynamic_cast<Transform*>(c))
      delivered = MethodRegistry::Find(c->DynamicType(), f.marker->method) && CallMethod(*c, f.marker->method, f.marker->argument);
    else
      delivered = go->SendMessage(f.marker->method, f.marker->argument);
    // The key holds just the method name, so the error appears once per method for this director,
    // even with several tracks.
    if (!delivered && warned_.insert("signal:" + f.marker->method).second)
      Debug::Errorf("Signal '{}' of timeline '{}' has no receiver on '{}'", f.marker->method, keep->name, go->name);
  }
}

void PlayableDirector::EvaluateAt(double t, bool animationOnly) {
  // Falls back to playableAsset so that Evaluate can preview a stopped director; the local copy
  // keeps the asset alive through callbacks.
  std::shared_ptr<const TimelineAsset> asset = playing_ ? playing_ : playableAsset;
  if (!asset) return;
  Ref<PlayableDirector> self(this);
  // From here until it is cleared, Stop only leaves a request.
  evaluating_ = true;
  for (size_t i = 0; i < asset->tracks.size(); ++i) {
    const TrackAsset& tr = asset->tracks[i];
    Object* bound = Binding(tr.name);
    switch (tr.type) {
      case TrackType::Activation: {
        GameObject* go = ObjectOf(bound);
        if (animationOnly || !go || go->IsDestroyPending()) break;
        // Active if the time falls in any clip. The end is excluded, so the object goes off
        // exactly at c.end unless another clip covers that time.
        bool on = std::any_of(tr.clips.begin(), tr.clips.end(),
                              [t](const TimelineClip& c) { return c.start <= t && t < c.end; });
        // Skipping an unchanged state avoids a SetActive call on each tick.
        if (go->activeSelf() != on) go->SetActive(on);
        break;
      }
      case TrackType::Transform: {
        GameObject* go = ObjectOf(bound);
        if (animationOnly || !go) break;
        Transform* x = go->transform();
        Vector3 p;
        Quaternion q;
        bool hasP = SampleKeys(tr.keys, t, [](const TransformKey& k) { return k.position ? &*k.position : nullptr; },
                               [](Vector3 a, Vector3 b, float f) { return Vector3::LerpUnclamped(a, b, f); }, p);
        bool hasQ = SampleKeys(tr.keys, t, [](const TransformKey& k) { return k.rotation ? &*k.rotation : nullptr; },
                               [](Quaternion a, Quaternion b, float f) { return Quaternion::Slerp(a, b, f); }, q);
        if (tr.worldSpace) {
          // With both channels present they are set in one call; a channel without keys keeps its
          // current value.
          if (hasP && hasQ) x->SetPositionAndRotation(p, q);
          else if (hasP) x->SetPosition(p);
          else if (hasQ) x->SetRotation(q);
        } else {
          if (hasP && hasQ) x->SetLocalPositionAndRotation(p, q);
          else if (hasP) x->SetLocalPosition(p);
          else if (hasQ) x->SetLocalRotation(q);
        }
        break;
      }
      case TrackType::Animation: {
        Animator* a = dynamic_cast<Animator*>(bound);
        // The binding may be the Animator itself or anything on the object that carries it.
        if (!a)
          if (GameObject* go = ObjectOf(bound)) a = go->GetComponent<Animator>();
        if (!a || !a->runtimeAnimatorController()) break;
        const TimelineClip* clip = nullptr;
        // The end is included here, so the last pose still applies when the time rests at the end.
        // If several clips match, the later one in the list wins: with 0..2 and 2..4, time 2 takes
        // the second.
        for (const TimelineClip& c : tr.clips)
          if (c.start <= t && t <= c.end) clip = &c;
        if (!clip) break;
        std::shared_ptr<const AnimationClip> motion;
        bool loop = false;
        float speed = clip->speed;
        std::string owner = gameObject() ? gameObject()->name : std::string("?");
        // A state name takes precedence over a clip name, and the state's own speed multiplies the
        // timeline clip's.
        if (!clip->state.empty()) {
          const AnimatorState* st = a->FindState(clip->state);
          if (!st) {
            WarnOnce("state:" + clip->state, "Timeline '" + asset->name + "' on '" + owner + "': animator of '" +
                                                 a->gameObject()->name + "' has no state '" + clip->state + "'");
            break;
          }
          motion = st->clip;
          loop = st->loop;
          speed *= st->speed;
        } else {
          motion = a->runtimeAnimatorController()->FindClip(clip->clip);
          if (!motion) {
            WarnOnce("clip:" + clip->clip, "Timeline '" + asset->name + "' on '" + owner + "': animator of '" +
                                               a->gameObject()->name + "' has no clip '" + clip->clip + "'");
            break;
          }
          loop = motion->loop;
        }
        // Time within the motion: a clip starting at 2 with speed 1.5 is 3 seconds in at t = 4. A
        // state without a motion sets no pose.
        if (motion) a->SetTimelinePose(motion, static_cast<float>((t - clip->start) * speed), loop);
        break;
      }
      // Signals depend on the span a tick covers, not on a single time, so Tick handles them.
      case TrackType::Signal: break;
    }
    // Activating an object may have destroyed this director, so leave without touching members,
    // evaluating_ included.
    if (!self) return;
  }
  evaluating_ = false;
  if (stopPending_) {
    // Cleared before stopping, so callbacks from StopNow that evaluate again do not find an old
    // request. StopNow comes last because it may end this object's life.
    stopPending_ = false;
    StopNow();
  }
}

}  // namespace engine
