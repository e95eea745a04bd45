// Audio clip shape checks, samples and the registry by name.
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/assets/named_registry.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Builds clips whose shape is checked once and then stays fixed, takes their samples later, and
// shares the clips by name through one registry. Create is the single gate for the shape, and
// CreateSilent passes through it too. The registry holds shared pointers, so removing a name
// leaves a clip alive while someone else holds it.
NamedRegistry<std::shared_ptr<AudioClip>>& Registry() {
  static NamedRegistry<std::shared_ptr<AudioClip>> r("audio clip");
  return r;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 0 || channels < 1 || channels > 8 || frequency <= 0) {
    Debug::Errorf("AudioClip.Create '{}': lengthSamples {}, channels {}, frequency {} is not a clip shape", name,
                  lengthSamples, channels, frequency);
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float seconds, int channels, int frequency) {
  // Written as a negated comparison so that NaN fails it as well.
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    Debug::Errorf("AudioClip.CreateSilent '{}': length {} s is not a length", name, seconds);
    return nullptr;
  }
  // Rounds to the nearest frame: 0.5 s at 44100 Hz gives 22050. A bad frequency gives 0 here and
  // is left for Create to reject.
  int samples = frequency > 0 ? static_cast<int>(std::lround(static_cast<double>(seconds) * frequency)) : 0;
  return Create(std::move(name), samples, channels, frequency);
}

bool AudioClip::SetData(std::vector<float> interleaved) {
  size_t want = static_cast<size_t>(samples_) * static_cast<size_t>(channels_);
  if (interleaved.size() != want) {
    Debug::Errorf("AudioClip '{}': SetData with {} samples, the clip holds {} ({} frames x {} channels)", name,
                  interleaved.size(), want, samples_, channels_);
    return false;
  }
  // Swaps in a new buffer instead of writing into the old one, so holders of the old one are
  // undisturbed.
  data_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
  return true;
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
  if (!clip) {
    Debug::LogError("AudioClip.Register: a null clip");
    return;
  }
  // Copied before the call, since clip is moved from there. The key stays as it was if the clip is
  // renamed later.
  std::string n = clip->name;
  Registry().Set(std::move(n), std::move(clip));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
  auto* found = Registry().Require(name, "AudioClip.Load");
  return found ? *found : nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name) {
  auto* found = Registry().Find(name);
  return found ? *found : nullptr;
}

bool AudioClip::Unregister(std::string_view name) { return Registry().Remove(name); }
void AudioClip::ClearRegistry() { Registry().Clear(); }
std::vector<std::string> AudioClip::RegisteredNames() { return Registry().Names(); }

}  // namespace engine
