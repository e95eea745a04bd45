// Renderer material slots and the list of drawable renderers.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"

namespace engine {

// Manages the material slots and world bounds of renderers, and the per-engine list of enabled
// ones with its view and overlay painters. materials_ and owned_ run in parallel: a false flag
// marks a shared material, which material() and materials() replace with an instance on first
// access, so the setters keep both vectors the same length. OnEnable and OnDisable enter and leave
// a RenderWorld, and world_ remembers which. A copied renderer starts with no owned slots and no
// world.
Renderer::Renderer(const Renderer& o)
    : Behaviour(o),
      lightProbeUsage(o.lightProbeUsage),
      reflectionProbeUsage(o.reflectionProbeUsage),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      materials_(o.materials_),
      owned_(o.materials_.size(), false) {}

Renderer::~Renderer() {
  // The list holds raw pointers, so a renderer destroyed without OnDisable has to take itself out.
  if (world_) world_->Remove(this);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    owned_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!owned_[0]) {
    materials_[0] = materials_[0]->CreateInstance();
    owned_[0] = true;
  }
  return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
  // SetSharedMaterial has made sure slot 0 exists and cleared its flag. A null material stays
  // unowned.
  owned_[0] = materials_[0] != nullptr;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (materials_[i] && !owned_[i]) {
      materials_[i] = materials_[i]->CreateInstance();
      owned_[i] = true;
    }
  }
  return materials_;
}

Matrix4x4 Renderer::renderMatrix() const {
  return transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity();
}

Bounds Renderer::bounds() const {
  const Matrix4x4 m = renderMatrix();
  std::shared_ptr<Mesh> mesh = renderMesh();
  if (!mesh || mesh->vertexCount() == 0) return Bounds(m.MultiplyPoint3x4(Vector3::zero()), Vector3::zero());
  // The eight corners of the local box, moved to world space.
  const Bounds& b = mesh->bounds();
  const Vector3 lo = b.min(), hi = b.max();
  // Starting from a real corner keeps the world origin out of the box unless the mesh reaches it.
  Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero());
  // Bits 0, 1 and 2 of i pick the high side of x, y and z: i = 5 gives (hi.x, lo.y, hi.z). Corner
  // 0 is lo, already in the box.
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

void Renderer::OnEnable() {
  // A renderer already in a list stays there, even if another engine has become current since.
  if (world_) return;
  world_ = RenderWorld::Current();
  if (world_) world_->Add(this);
}

void Renderer::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

RenderWorld* RenderWorld::Current() {
  return Engine::HasCurrent() ? &Engine::Current().Service<RenderWorld>() : nullptr;
}

void RenderWorld::Add(Renderer* r) {
  // Keeps entries unique, so the single erase in Remove is enough.
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void RenderWorld::Remove(Renderer* r) {
  auto it = std::find(renderers_.begin(), renderers_.end(), r);
  if (it != renderers_.end()) renderers_.erase(it);
}

RenderView RenderWorld::DefaultView(int width, int height) {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  return RenderView::LookAt({0, 14, -12}, {0, 0, 1}, 60.0f, aspect);
}

RenderView RenderWorld::ResolveView(int width, int height) const {
  RenderView v;
  if (viewSource && viewSource(width, height, v)) return v;
  if (const Camera* cam = Camera::main()) {
    v.view = cam->worldToCameraMatrix();
    v.projection = cam->projectionMatrix();
    v.position = cam->transform()->position();
    v.background = cam->backgroundColor;
    // The clear colour is made opaque whatever alpha the camera's colour has.
    v.background.a = 1;
    v.cullingMask = cam->cullingMask;
    return v;
  }
  return DefaultView(width, height);
}

int RenderWorld::AddUiPainter(UiPainter painter, int order) {
  const int id = nextPainterId_++;
  // Finds the first painter with a higher order, so equal orders run as they were added: with
  // orders 0, 0, 5 a new 0 goes in at index 2. This relies on painters_ staying sorted.
  auto at = std::upper_bound(painters_.begin(), painters_.end(), order,
                             [](int o, const Painter& p) { return o < p.order; });
  painters_.insert(at, {id, order, std::move(painter)});
  return id;
}

void RenderWorld::RemoveUiPainter(int id) {
  std::erase_if(painters_, [id](const Painter& p) { return p.id == id; });
}

void RenderWorld::PaintUi(UiDrawList& list, int width, int height) const {
  // A painter may remove painters while it runs: walk a copy.
  const std::vector<Painter> painters = painters_;
  // A painter removed during the walk still runs this time, and one added waits for the next call.
  for (const Painter& p : painters) p.fn(list, width, height);
}

}  // namespace engine
