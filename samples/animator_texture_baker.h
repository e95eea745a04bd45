// AnimatorTextureBaker: a development tool. On its object's first frame it samples the object's
// animation one pose a frame, collects the skinned vertex positions and normals, and has a compute
// shader write them into a position and a normal texture per clip (x: vertex, y: sampled frame).
// The textures are kept in memory (bakedClips) for whoever wants to read them; nothing is saved.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/compute_shader.h"
#include "engine/render/render_texture.h"

namespace engine {
class Texture2D;
}

class AnimatorTextureBaker : public engine::Behaviour {
  HS_COMPONENT(AnimatorTextureBaker, engine::Behaviour)

 public:
  struct VertInfo {
    engine::Vector3 position;
    engine::Vector3 normal;
  };

  // What one clip gave: its two textures and the figures of its dispatch.
  struct BakedClip {
    std::string clipName;
    std::shared_ptr<engine::RenderTexture> position;
    std::shared_ptr<engine::RenderTexture> normal;
    int frames = 0;
    int bufferCount = 0;
    bool bufferReleased = false;
    engine::uint3 threadGroups;
  };

  std::shared_ptr<engine::ComputeShader> infoTextGen;
  std::string folderName;
  std::string path;

  AnimatorTextureBaker() { SetUpdateMask(engine::kWantsNone); }
  AnimatorTextureBaker(const AnimatorTextureBaker& o)
      : Behaviour(o), infoTextGen(o.infoTextGen), folderName(o.folderName), path(o.path) {}

  void Start() override;
  engine::Routine BakeAnimation();
  // A readable copy of `texture` (RGBA half, no mipmaps), read through the active render target.
  static std::shared_ptr<engine::Texture2D> Convert(engine::RenderTexture& texture);

  // The figures of the run: textures per clip in the controller's order, and whether it ended.
  const std::vector<BakedClip>& bakedClips() const { return bakedClips_; }
  bool finished() const { return finished_; }

  // One sample per 0.05 s of the clip, rounded up to a power of two (0 for a clip shorter than
  // one sample); the texture width for a vertex count; the dispatch's groups.
  static int FramesFor(float clipLength);
  static int TextureWidthFor(int vertexCount);
  static engine::uint3 ThreadGroupsFor(int vertexCount, int frames, engine::uint3 groupSize);

 private:
  std::vector<BakedClip> bakedClips_;
  bool finished_ = false;
};

// The baker's compute shader ("AnimationBaking/InfoTextGen", kernel "CSMain", 8 x 8 x 1 threads):
// texel (v, f) of "OutPosition" and "OutNormal" takes vertex v of sampled frame f of "meshInfo".
std::shared_ptr<engine::ComputeShader> InfoTextGenShader();
