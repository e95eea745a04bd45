// The listener: the ear of the scene (a marker on the camera, sounds are not placed in space)
// and the global pause and volume of all audio.
#pragma once
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
  HS_COMPONENT(AudioListener, Behaviour)

 public:
  AudioListener() { SetUpdateMask(kWantsNone); }

  // Of the current engine; without one they read as not paused and full volume.
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1
};

}  // namespace engine
