// libFuzzer target: arbitrary bytes as an animator controller (assets/anim/) and as a timeline
// (assets/timelines/), each read the way the game and the checker read them, then sampled.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"
#include "engine/timeline/timeline_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ValidationResult result;
  auto ctl = engine::AnimatorController::Read(text, "fuzz.json", result);
  // What read without error is used: clips sampled along and past their length.
  volatile float sink = 0;
  for (const auto& clip : ctl->animationClips())
    for (const auto& curve : clip->curves)
      for (float t : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length + 1.0f}) {
        sink = sink + engine::AnimationClip::Sample(curve.position, t, engine::Vector3::zero()).x;
        sink = sink + engine::AnimationClip::Sample(curve.rotation, t, engine::Quaternion::identity()).w;
      }
  engine::ValidationResult tr;
  auto tl = engine::TimelineAsset::Read(text, "fuzz.json", tr);
  for (const auto& o : tl->outputs()) sink = sink + static_cast<float>(o.streamName.size());
  for (const auto& e : result.errors()) (void)e.Text();
  return 0;
}
