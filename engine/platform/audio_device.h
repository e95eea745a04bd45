// The SDL2 audio device of the window front end: pulls float stereo frames from a source on
// SDL's audio thread. Without a device it falls back to SDL's dummy driver (the source is still
// pulled in real time, silently), and without that to nothing, with a logged warning each time.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
 public:
  // Fills `frames` interleaved stereo frames (2 x frames floats) at `sampleRate`; runs on the
  // audio thread, so it must only touch state made for that.
  using Source = std::function<void(float* stereo, int frames, int sampleRate)>;

  // Null (with the warning) when not even the dummy driver opens.
  static std::unique_ptr<AudioDevice> Open(Source source, int sampleRate = 48000, int bufferFrames = 1024);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int sampleRate() const { return sampleRate_; }
  const std::string& driver() const { return driver_; }
  bool silent() const { return silent_; }  // the dummy driver: nothing is heard

  // Swaps the source under the device lock (null plays silence).
  void SetSource(Source source);

 private:
  AudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  int sampleRate_ = 0;
  std::string driver_;
  bool silent_ = false;
  Source source_;
};

}  // namespace engine
