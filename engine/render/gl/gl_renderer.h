// The OpenGL 3.3 core renderer: the renderers of a RenderWorld seen from its view, the debug
// lines, then the 2-D overlay. Needs a current context (the window front end makes one).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_profile.h"
#include "engine/render/mesh.h"
#include "engine/render/render_view.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw.h"

namespace engine {
class Engine;
}

namespace engine::gl {

struct FrameStats {
  int drawCalls = 0;
  int culled = 0;           // renderers wholly outside the view, not drawn
  int meshUploads = 0;      // meshes whose GPU copy was (re)made this frame
  int textureUploads = 0;
  int programBuilds = 0;
};

class GlRenderer {
 public:
  // Builds the built-in programs; check ok() (a logged error names what failed otherwise).
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return ok_; }

  // The whole frame into the current framebuffer of width x height pixels: the scene, debug
  // lines in the debug view, `ui` (the UI tree's list), then the world's painters. While the
  // current engine keeps a profile, the frame's parts are charged to its culling, UI batching,
  // uploads and drawing areas, and the GPU is waited for at the end (drawing).
  void RenderFrame(const RenderWorld& world, int width, int height, const UiDrawList* ui = nullptr);
  void DrawScene(const RenderView& view, const RenderWorld& world);
  void DrawDebugLines(const RenderView& view);
  void DrawUi(const UiDrawList& list, int width, int height);

  // Waits until the GPU has drawn everything asked so far (for timing).
  void Finish() const;

  // The framebuffer as RGB rows, top row first (PNG order).
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  const FrameStats& stats() const { return stats_; }

 private:
  struct Uniform { int location; unsigned type; };
  struct Program {
    std::weak_ptr<Shader> shader;
    uint64_t sourceVersion = 0;
    unsigned id = 0;
    bool failed = false;
    std::map<std::string, Uniform, std::less<>> uniforms;
    const Material* lastMaterial = nullptr;  // values already sent
    uint64_t lastMaterialVersion = 0;
    bool instanced = false;  // takes its matrices per instance: draws of one mesh and material batch
  };
  // A mesh's GPU copy (made at `version`) and what drawing needs to know of it (at infoVersion).
  struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    bool uploaded = false;
    uint64_t version = 0;
    unsigned vao = 0, vbo = 0, ebo = 0;
    size_t vboBytes = 0, eboBytes = 0;  // the buffers' storage
    int indexCount = 0;
    bool hasNormals = false;
    bool infoKnown = false;
    uint64_t infoVersion = 0;
    Vector3 localMin, localMax;   // the box of the vertices
    bool normalsNonZero = false;  // normals present, and no interpolated one can vanish
  };
  struct GpuTexture {
    std::weak_ptr<Texture> texture;
    uint64_t version = 0;
    unsigned id = 0;
  };

  static constexpr unsigned kInstanceModelLocation = 4;   // i_Model: 4 to 7
  static constexpr unsigned kInstanceNormalLocation = 8;  // i_NormalMatrix: 8 to 10
  static constexpr uint32_t kVariantNormals = 1, kVariantWhiteMainTex = 2;

  Program* ProgramFor(const Material& material, const GpuMesh& mesh);
  uint32_t VariantsOf(const Shader& shader);
  Program* Build(const std::shared_ptr<Shader>& shader, const std::string& defines, const std::string& key);
  unsigned Link(const std::string& name, const std::string& vertex, const std::string& fragment, bool logErrors);
  void ReadUniforms(Program& p);
  GpuMesh& SlotFor(const std::shared_ptr<Mesh>& mesh);
  GpuMesh& InfoFor(const std::shared_ptr<Mesh>& mesh);
  GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  unsigned TextureFor(const std::shared_ptr<Texture>& texture);
  void UploadTextures(const Program& p, const Material& m);
  void ApplyMaterial(Program& p, const Material& m);
  // Charges the time since the last charge to `area` of the profiling engine's profile, if any.
  void Charge(FrameArea area) const;
  void Prune();

  bool ok_ = false;
  FrameStats stats_;
  Engine* profiled_ = nullptr;  // the engine whose profile this frame is charged to
  std::unordered_map<std::string, std::unique_ptr<Program>> programs_;  // by shader, variant
  std::unordered_map<const Shader*, std::string> lastKey_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Shader*, std::pair<uint64_t, uint32_t>> variants_;  // source version, flags
  std::vector<float> instanceScratch_, uploadScratch_;
  std::vector<uint32_t> uiIndexScratch_;
  unsigned instanceVbo_ = 0;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  unsigned white_ = 0, black_ = 0;
  unsigned uiProgram_ = 0, uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  int uiScreenLoc_ = -1, uiTextureLoc_ = -1;
  unsigned lineProgram_ = 0, lineVao_ = 0, lineVbo_ = 0;
  int lineVpLoc_ = -1;
  std::unique_ptr<Program> error_;
};

}  // namespace engine::gl
