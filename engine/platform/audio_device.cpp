// Opening an SDL audio device, with the dummy-driver fallback.
#include "engine/platform/audio_device.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  // A frame is one float for each of two channels, 8 bytes, so 4096 bytes hold 512 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  // Clearing first leaves silence when no source is set or it writes only part of the buffer.
  std::memset(stream, 0, static_cast<size_t>(bytes));
  if (d->source_) d->source_(out, frames, d->sampleRate_);
}

std::unique_ptr<AudioDevice> AudioDevice::Open(Source source, int sampleRate, int bufferFrames) {
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->source_ = std::move(source);
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &AudioDevice::Callback;
  // The callback keeps this raw pointer; it stays valid when the unique_ptr is returned, since the
  // object itself does not move.
  want.userdata = d.get();

  // The subsystem is started per attempt, so a failed default driver can give way to the dummy.
  auto tryOpen = [&]() -> bool {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert to the requested format, so Callback can rely on
    // stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    d->sampleRate_ = have.freq;
    d->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    return true;
  };

  bool opened = tryOpen();
  if (!opened) {
    Debug::Warnf("Audio: no audio device opens ({}); playing silently on the dummy driver", SDL_GetError());
    // The hint is read when the subsystem starts, so it must be set before the second attempt.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    opened = tryOpen();
  }
  if (!opened) {
    Debug::Warnf("Audio: not even the dummy audio driver opens ({}); sound is off", SDL_GetError());
    return nullptr;
  }
  if (d->driver_ == "dummy" || d->driver_ == "disk") d->silent_ = true;
  // SDL opens devices paused; starting last means the callback first runs with all fields filled
  // in.
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  // Closing the device ends the callbacks before source_ is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetSource(Source source) {
  // The lock keeps the callback from running while the source it calls is being replaced.
  SDL_LockAudioDevice(device_);
  source_ = std::move(source);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
