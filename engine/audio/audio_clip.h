// Audio clips (length, channels, rate, optional float samples) and the process-wide look-up by
// name that stands for loading a clip from the build's resources.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Null with a logged error when a count is out of range.
  // lengthSamples: frames per channel [Limit: >= 0]; channels [Limit: 1..8]; frequency in Hz [Limit: > 0].
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // A clip of `seconds` without samples: it plays silently for its length (headless content).
  static std::shared_ptr<AudioClip> CreateSilent(std::string name, float seconds, int channels = 1,
                                                 int frequency = 44100);

  std::string name;

  int samples() const { return samples_; }  // frames per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }

  // Interleaved samples in -1..1, exactly samples() * channels() of them; otherwise a logged
  // error and the clip keeps what it had. A voice that is playing keeps the buffer it started with.
  bool SetData(std::vector<float> interleaved);
  // Null when the clip has no samples.
  std::shared_ptr<const std::vector<float>> data() const { return data_; }
  bool hasData() const { return data_ != nullptr; }

  // The registry (main thread). Register adds or replaces by the clip's name.
  static void Register(std::shared_ptr<AudioClip> clip);
  // Null with a logged error naming the clip when nothing is registered under `name`.
  static std::shared_ptr<AudioClip> Load(std::string_view name);
  // Null, silently.
  static std::shared_ptr<AudioClip> Find(std::string_view name);
  static bool Unregister(std::string_view name);
  static void ClearRegistry();
  static std::vector<std::string> RegisteredNames();

 private:
  AudioClip(std::string n, int samples, int channels, int frequency)
      : name(std::move(n)), samples_(samples), channels_(channels), frequency_(frequency) {}
  int samples_;
  int channels_;
  int frequency_;
  std::shared_ptr<const std::vector<float>> data_;
};

}  // namespace engine
