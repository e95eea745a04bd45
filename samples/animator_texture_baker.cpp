// The baking routine, its compute kernel and the read-back copy.
#include "samples/animator_texture_baker.h"
#include "engine/core/app_log.h"

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/skinning.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"

using namespace engine;

// Turns animation poses into textures with a compute shader. BakeAnimation, started as a coroutine
// by Start, takes the controller's clips one by one: it steps the animator through evenly spaced
// poses, lets a frame pass for each, and appends the skinned vertices to one list. That list goes
// into a buffer, and the kernel built by InfoTextGenShader copies it into a position and a normal
// texture. List, buffer and kernel must agree on the 24-byte element and on vertCount elements per
// frame. Results gather in bakedClips_, and finished_ marks the end of the run, after a failure
// too.
static_assert(sizeof(AnimatorTextureBaker::VertInfo) == 24, "the kernel reads 24-byte elements");

// The division is cut to a whole number before the rounding up: 0.92 s gives 18.4, then 18, then
// 32 frames. Under 0.05 s the result is 0, which the caller takes as a clip to skip.
int AnimatorTextureBaker::FramesFor(float clipLength) {
  const int samples = static_cast<int>(clipLength / 0.05f);
  return samples <= 0 ? 0 : Mathf::NextPowerOfTwo(samples);
}

int AnimatorTextureBaker::TextureWidthFor(int vertexCount) { return vertexCount <= 0 ? 0 : Mathf::NextPowerOfTwo(vertexCount); }

// With 100 vertices, 32 frames and a group size of 8 x 8 x 1 this gives 13 x 5 x 1 groups, or 104
// x 40 threads; the kernel drops the surplus.
uint3 AnimatorTextureBaker::ThreadGroupsFor(int vertexCount, int frames, uint3 g) {
  // One group more than the whole division, even when it has no remainder.
  auto groups = [](int n, uint32_t size) { return size == 0 ? 1u : static_cast<uint32_t>(n) / size + 1u; };
  return uint3{groups(vertexCount, g.x), groups(frames, g.y), g.z == 0 ? 1u : g.z};
}

void AnimatorTextureBaker::Start() {
  path = "Assets/AnimationBaking/Material/" + folderName;
  StartCoroutine(BakeAnimation());
}

Routine AnimatorTextureBaker::BakeAnimation() {
  const std::string who = gameObject()->name;
  Animator* animator = GetComponent<Animator>();
  SkinnedMeshRenderer* skin = GetComponentInChildren<SkinnedMeshRenderer>();
  if (!animator || !animator->runtimeAnimatorController() || !skin || !skin->sharedMesh()) {
    engine::AppLog::LogError("AnimatorTextureBaker on '" + who + "': needs an animator with a controller and a skinned mesh renderer");
    finished_ = true;
    co_return;
  }
  const int vertCount = skin->sharedMesh()->vertexCount();
  if (vertCount <= 0) {
    engine::AppLog::LogError("AnimatorTextureBaker on '" + who + "': the skinned mesh has no vertices");
    finished_ = true;
    co_return;
  }
  if (!infoTextGen || !infoTextGen->HasKernel("CSMain")) {
    engine::AppLog::LogError("AnimatorTextureBaker on '" + who + "': no compute shader with the kernel \"CSMain\"");
    finished_ = true;
    co_return;
  }
  // The clip list is the controller's; hold it, in case the controller is swapped while baking.
  const std::shared_ptr<const AnimatorController> controller = animator->runtimeAnimatorController();
  Mesh scratch("Baked Pose");
  // At speed 0 the animator does not move on by itself, so each pose depends only on the
  // normalized time given to Play.
  animator->speed = 0;
  const int width = TextureWidthFor(vertCount);

  for (const auto& clip : controller->animationClips()) {
    if (!clip) continue;
    const int frames = FramesFor(clip->length);
    // A skipped clip gets no entry, so an index into bakedClips_ may differ from the clip's index
    // in the controller; clipName tells which is which.
    if (frames <= 0) {
      engine::AppLog::LogWarning("AnimatorTextureBaker on '" + who + "': clip '" + clip->name + "' is shorter than 0.05 s; skipped");
      continue;
    }
    std::vector<VertInfo> infoList;
    infoList.reserve(static_cast<size_t>(frames) * static_cast<size_t>(vertCount));
    BakedClip baked;
    baked.clipName = clip->name;
    baked.frames = frames;
    baked.position = std::make_shared<RenderTexture>(width, frames, 0, RenderTextureFormat::ARGBHalf);
    baked.normal = std::make_shared<RenderTexture>(width, frames, 0, RenderTextureFormat::ARGBHalf);
    baked.position->name = who + "." + clip->name + ".posText";
    baked.normal->name = who + "." + clip->name + ".normText";
    for (RenderTexture* t : {baked.position.get(), baked.normal.get()}) {
      // Random write is switched on before Create, because the kernel writes single texels. The
      // clear matters for the padding: 100 vertices give a width of 128, and columns 100 to 127
      // are never written.
      t->SetEnableRandomWrite(true);
      t->Create();
      RenderTexture::SetActive(t);
      GL::Clear(true, true, Color::clear());
    }
    RenderTexture::SetActive(nullptr);

    animator->Play("Default", 0, 0.0f);
    co_await NextFrame{};
    for (int i = 0; i < frames; ++i) {
      // The times run from 0 to (frames - 1) / frames, so 32 frames end at 0.96875. The yield
      // below lets the animator apply the pose before it is read.
      animator->Play("Default", 0, static_cast<float>(i) / static_cast<float>(frames));
      co_await NextFrame{};
      if (!skin || !BakeMesh(*skin, scratch)) {
        engine::AppLog::LogError("AnimatorTextureBaker on '" + who + "': the pose of frame " + std::to_string(i) + " could not be baked");
      }
      const auto& v = scratch.vertices();
      const auto& n = scratch.normals();
      // Exactly vertCount entries go in for each frame, with zeros for vertices the scratch mesh
      // lacks. A shorter frame would shift all later ones, as the kernel finds a row by
      // multiplying by vertCount.
      for (int k = 0; k < vertCount; ++k) {
        const size_t idx = static_cast<size_t>(k);
        infoList.push_back({idx < v.size() ? v[idx] : Vector3::zero(), idx < n.size() ? n[idx] : Vector3::zero()});
      }
    }

    auto buffer = std::make_shared<ComputeBuffer>(static_cast<int>(infoList.size()), 24);
    buffer->SetData(infoList);
    const int kernel = infoTextGen->FindKernel("CSMain");
    uint3 size;
    infoTextGen->GetKernelThreadGroupSizes(kernel, size.x, size.y, size.z);
    infoTextGen->SetInt("VertCount", vertCount);
    infoTextGen->SetBuffer(kernel, "meshInfo", buffer);
    infoTextGen->SetTexture(kernel, "OutPosition", baked.position);
    infoTextGen->SetTexture(kernel, "OutNormal", baked.normal);
    baked.threadGroups = ThreadGroupsFor(vertCount, frames, size);
    infoTextGen->Dispatch(kernel, static_cast<int>(baked.threadGroups.x), static_cast<int>(baked.threadGroups.y),
                          static_cast<int>(baked.threadGroups.z));
    baked.bufferCount = buffer->count();
    buffer->Release();
    baked.bufferReleased = !buffer->IsValid();
    bakedClips_.push_back(std::move(baked));
  }
  co_await NextFrame{};
  finished_ = true;
}

// ReadPixels takes its data from the active render target, so the texture is made active first.
// Afterwards the target is null, not whatever was active before the call.
std::shared_ptr<Texture2D> AnimatorTextureBaker::Convert(RenderTexture& texture) {
  auto copy = std::make_shared<Texture2D>(texture.width(), texture.height(), TextureFormat::RGBAHalf);
  RenderTexture::SetActive(&texture);
  copy->ReadPixels(Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())), 0, 0);
  RenderTexture::SetActive(nullptr);
  return copy;
}

std::shared_ptr<ComputeShader> InfoTextGenShader() {
  static std::shared_ptr<ComputeShader> made;
  if (made) {
    ComputeShader::Register(made);  // again, in case the registry was emptied since
    return made;
  }
  auto shader = std::make_shared<ComputeShader>("AnimationBaking/InfoTextGen");
  KernelDesc k;
  k.name = "CSMain";
  k.threadGroupSize = {8, 8, 1};
  k.buffers = {"meshInfo"};
  k.textures = {"OutPosition", "OutNormal"};
  k.body = [](uint3 id, const ComputeContext& c) {
    const int vertCount = c.GetInt("VertCount");
    std::span<AnimatorTextureBaker::VertInfo> info = c.Buffer<AnimatorTextureBaker::VertInfo>("meshInfo");
    RenderTexture* pos = c.GetTexture("OutPosition");
    RenderTexture* nor = c.GetTexture("OutNormal");
    // The dispatch has one group more than it needs: threads past the data write nothing.
    if (vertCount <= 0 || !pos || !nor || id.x >= static_cast<uint32_t>(vertCount)) return;
    // Rows in the buffer are vertCount long, not as wide as the texture: with 100 vertices, vertex
    // 3 of frame 2 is element 203, though the texture is 128 wide.
    const size_t index = static_cast<size_t>(id.y) * static_cast<size_t>(vertCount) + id.x;
    if (index >= info.size() || static_cast<int>(id.x) >= pos->width() || static_cast<int>(id.y) >= pos->height()) return;
    const auto& e = info[index];
    pos->WriteTexel(static_cast<int>(id.x), static_cast<int>(id.y), Color(e.position.x, e.position.y, e.position.z, 1));
    nor->WriteTexel(static_cast<int>(id.x), static_cast<int>(id.y), Color(e.normal.x, e.normal.y, e.normal.z, 1));
  };
  shader->AddKernel(std::move(k));
  ComputeShader::Register(shader);
  made = shader;
  return made;
}
