// Renderers: the components that put a mesh on screen with materials, and the per-engine list of
// the ones that are enabled on active objects, which the window front end draws.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_view.h"

namespace engine {

// The original's switches. The window front end has no probes or shadows: they are kept so that
// set-up code reads and writes them as it would, and so that a later renderer can honour them.
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class RenderWorld;

class Renderer : public Behaviour {
  HS_COMPONENT(Renderer, Behaviour)

 public:
  Renderer() { SetUpdateMask(kWantsNone); }
  // A copy holds the same materials but owns none of them, so its first material() access makes
  // its own instance instead of sharing the original's keywords and values.
  Renderer(const Renderer& o);
  ~Renderer() override;

  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // The first material slot as assets hold it; never copied by reading it.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's own copy of the first material: made from the shared one on first access
  // (and again after the shared one is replaced), the same object afterwards. Null when there is
  // no material.
  std::shared_ptr<Material> material();
  // Puts `material` in the first slot as this renderer's own (no copy is made of it later).
  void SetMaterial(std::shared_ptr<Material> material);
  // Every slot as this renderer's own copy.
  std::vector<std::shared_ptr<Material>> materials();

  // The mesh to draw in this renderer's local frame; null for none.
  virtual std::shared_ptr<Mesh> renderMesh() const { return nullptr; }
  // The mesh's bounds in world space (an empty box at the position without a mesh).
  Bounds bounds() const;
  // The local-to-world matrix the mesh is drawn with.
  virtual Matrix4x4 renderMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // slot i is this renderer's own instance
  RenderWorld* world_ = nullptr;  // the list this renderer is in, if any
};

class UiDrawList;

// The renderers that are enabled on active objects, in the order they became so, and what else a
// frame is drawn from: the view, the light, and painters of the 2-D overlay. Per engine.
class RenderWorld {
 public:
  RenderWorld() = default;
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  // Null when no engine is current.
  static RenderWorld* Current();

  void Add(Renderer* r);
  void Remove(Renderer* r);
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // The main view for a width x height screen: the source when one is set and answers true,
  // else the main camera (Camera::main()), else a default view of the origin from above and
  // behind.
  std::function<bool(int width, int height, RenderView& out)> viewSource;
  RenderView ResolveView(int width, int height) const;
  static RenderView DefaultView(int width, int height);

  LightingSettings lighting;

  // Painters add the 2-D overlay (the UI) to the frame's draw list, lowest order first.
  using UiPainter = std::function<void(UiDrawList& list, int width, int height)>;
  int AddUiPainter(UiPainter painter, int order = 0);
  void RemoveUiPainter(int id);
  void PaintUi(UiDrawList& list, int width, int height) const;

 private:
  struct Painter { int id; int order; UiPainter fn; };
  std::vector<Renderer*> renderers_;
  std::vector<Painter> painters_;
  int nextPainterId_ = 1;
};

}  // namespace engine
