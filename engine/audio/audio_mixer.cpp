// The software mixer's voice list and sum, and the null mixer's play record.
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

// Mixes voices to stereo in software or, in the null mixer, writes silence and remembers what was
// started. The software voices live in a map by id behind one mutex, since Mix may run on another
// thread than the calls that start, change and stop them. A voice takes its clip's format and
// shares its sample buffer at the start, so it does not need the clip afterwards. Mix moves the
// positions on and drops voices that have ended.
void SoftwareMixer::StartVoice(const VoiceStart& v) {
  if (!v.clip) return;
  Voice voice;
  voice.data = v.clip->data();
  voice.channels = v.clip->channels();
  voice.frequency = v.clip->frequency();
  voice.frames = v.clip->samples();
  voice.gain = v.gain;
  voice.pitch = v.pitch;
  voice.loop = v.loop;
  std::lock_guard<std::mutex> lock(m_);
  voices_[v.id] = std::move(voice);
}

void SoftwareMixer::StopVoice(uint64_t id) {
  std::lock_guard<std::mutex> lock(m_);
  voices_.erase(id);
}

void SoftwareMixer::UpdateVoice(uint64_t id, float gain, float pitch, bool loop, bool paused) {
  std::lock_guard<std::mutex> lock(m_);
  auto it = voices_.find(id);
  // Mix may have dropped the voice while its source still counts it as playing; a late update must
  // not bring it back.
  if (it == voices_.end()) return;
  it->second.gain = gain;
  it->second.pitch = pitch;
  it->second.loop = loop;
  it->second.paused = paused;
}

void SoftwareMixer::SetMasterVolume(float volume) {
  std::lock_guard<std::mutex> lock(m_);
  master_ = volume;
}

size_t SoftwareMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return voices_.size();
}

void SoftwareMixer::Mix(float* out, int frames, int sampleRate) {
  if (!out || frames <= 0) return;
  // Cleared before the rate is checked, so a bad rate still leaves silence in the buffer.
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  if (sampleRate <= 0) return;
  std::lock_guard<std::mutex> lock(m_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.frames == 0) {
      // Nothing to play; a looping empty clip would never advance, so it just sits silent.
      it = v.loop ? std::next(it) : voices_.erase(it);
      continue;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz steps by 0.5. A
    // negative pitch plays forward at its size.
    double step = static_cast<double>(v.frequency) * std::fabs(v.pitch) / sampleRate;
    if (v.paused || step <= 0.0) {
      ++it;
      continue;
    }
    // Without samples the position still moves below, so a silent voice ends on time.
    const float* s = v.data ? v.data->data() : nullptr;
    float g = v.gain * master_;
    bool ended = false;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= v.frames) {
        if (!v.loop) {
          ended = true;
          break;
        }
        // Keeps the fraction and copes with steps longer than the clip: position 10.5 in 4 frames
        // becomes 2.5.
        v.position = std::fmod(v.position, static_cast<double>(v.frames));
      }
      if (s) {
        int i0 = static_cast<int>(v.position);
        // The last frame blends into the first when looping, else into itself: at 3.25 of 4
        // frames, i1 is 0 or 3.
        int i1 = i0 + 1 < v.frames ? i0 + 1 : (v.loop ? 0 : i0);
        float frac = static_cast<float>(v.position - i0);
        int c = v.channels;
        float l = s[i0 * c] + (s[i1 * c] - s[i0 * c]) * frac;
        float r = c > 1 ? s[i0 * c + 1] + (s[i1 * c + 1] - s[i0 * c + 1]) * frac : l;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
      }
      v.position += step;
    }
    // Catches a voice whose last step passed the end just as the buffer filled, so it does not
    // linger until the next call.
    if (!ended && !v.loop && v.position >= v.frames) ended = true;
    it = ended ? voices_.erase(it) : std::next(it);
  }
  // Clamped after the sum, so voices of opposite sign can still cancel out.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void NullMixer::StartVoice(const VoiceStart& v) {
  Play p;
  p.clip = v.clip ? v.clip->name : std::string();
  p.source = v.sourceName;
  p.volume = v.volume;
  p.oneShot = v.oneShot;
  p.muted = v.muted;
  p.loop = v.loop;
  if (Engine::HasCurrent()) {
    p.time = Engine::Current().time;
    p.frame = Engine::Current().frameCount;
  }
  // The oldest go in one batch: a play costs the same however long the run has been.
  if (plays_.size() >= 2 * kKeptPlays)
    plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(plays_.size() - kKeptPlays));
  // With 512 plays held, the erase leaves the latest 256 and this one makes 257.
  plays_.push_back(p);
}

void NullMixer::Mix(float* out, int frames, int /*sampleRate*/) {
  if (out && frames > 0) std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
}

}  // namespace engine
