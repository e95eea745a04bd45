// Canvases, canvas groups and the UI service: layout, hit tests and drawing of the UI trees.
#include "engine/ui/canvas.h"

#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace engine {

// ---------------------------------------------------------------- Canvas

RectTransform* Canvas::rectTransform() const { return AsRectTransform(transform()); }

// Gives screen pixels per canvas unit. A zero or negative constant factor or reference size falls
// back to 1, so Drive, which divides by this value, gets no zero from a bad setting.
float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // The original's match: a blend of the two axes' ratios in log space.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // With a 2160x1920 screen, a 1080x1920 reference and a match of 0.5, lw is 1 and lh is 0, so the
  // result is 2^0.5, about 1.41. A match of 0 gives 2 and a match of 1 gives 1.
  return std::pow(2.0f, lw + (lh - lw) * m);
}

// The walk starts at the parent, so the canvas does not count itself. Ancestors without a rect
// transform are stepped over rather than ending the search.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    if (auto* r = AsRectTransform(t); r && r->canvasComponent()) return false;
  return true;
}

bool Canvas::Drive() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return false;
  float s = scaleFactor();
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 size{w / s, h / s}, at{w * 0.5f, h * 0.5f};
  bool changed = !(rt->anchorMin_ == Vector2::zero() && rt->anchorMax_ == Vector2::zero() &&
                   rt->pivot_ == Vector2(0.5f, 0.5f) && rt->sizeDelta_.x == size.x && rt->sizeDelta_.y == size.y &&
                   rt->anchoredPosition_.x == at.x && rt->anchoredPosition_.y == at.y);
  rt->anchorMin_ = rt->anchorMax_ = Vector2::zero();
  rt->pivot_ = {0.5f, 0.5f};
  rt->sizeDelta_ = size;
  rt->anchoredPosition_ = at;
  Vector3 lp{w * 0.5f, h * 0.5f, 0.0f};
  if (!(rt->localPosition() == lp)) {
    rt->SetLocalPosition(lp);
    changed = true;
  }
  if (!(rt->written_ == lp)) changed = true;
  rt->written_ = lp;
  Vector3 sc{s, s, s};
  if (!(rt->localScale() == sc)) {
    rt->SetLocalScale(sc);
    changed = true;
  }
  if (changed) RectTransform::ShapeChanged();
  return changed;
}

void Canvas::OnEnable() {
  if (auto* rt = rectTransform()) rt->canvas_ = this;
  Engine::Current().Service<UISystem>().Register(this);
  EventSystem::current();  // a canvas on screen needs its events processed
}

void Canvas::OnDisable() {
  // Clears the link only if it still points here, since another canvas on the same object may have
  // taken it over in its own OnEnable.
  if (auto* rt = rectTransform(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
  if (auto* ui = Engine::Current().FindService<UISystem>()) ui->Unregister(this);
}

void Canvas::ForceUpdateCanvases() {
  if (Engine::HasCurrent()) Engine::Current().Service<UISystem>().UpdateLayout();
}

// ---------------------------------------------------------------- CanvasGroup

void CanvasGroup::OnEnable() {
  if (auto* rt = AsRectTransform(transform())) rt->canvasGroup_ = this;
}

void CanvasGroup::OnDisable() {
  // As with canvases, a group that has since been replaced on this transform must not wipe its
  // successor's link.
  if (auto* rt = AsRectTransform(transform()); rt && rt->canvasGroup_ == this) rt->canvasGroup_ = nullptr;
}

namespace {
// Calls fn on each enabled group from `t` upwards until one ignores its parents.
template <class F>
void ForGroups(const Transform* t, F fn) {
  for (; t; t = t->parent()) {
    auto* r = AsRectTransform(t);
    CanvasGroup* g = r ? r->canvasGroup() : nullptr;
    if (!g) continue;
    // The group is applied before its ignoreParentGroups is looked at, so a group that ignores its
    // parents still counts itself. A false from fn ends the walk early.
    if (!fn(*g)) return;
    if (g->ignoreParentGroups) return;
  }
}
}  // namespace

// Alphas multiply on the way up: 0.5 on `t` under a parent group of 0.5 gives 0.25, or 0.5 if the
// lower group ignores its parents. Without groups the result is 1.
float CanvasGroup::AlphaAt(const Transform* t) {
  float a = 1.0f;
  ForGroups(t, [&](CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); return true; });
  return a;
}

bool CanvasGroup::InteractableAt(const Transform* t) {
  bool ok = true;
  // Overwriting ok is enough to combine the groups: the walk stops at the first false, so a later
  // group cannot turn it back to true.
  ForGroups(t, [&](CanvasGroup& g) { ok = g.interactable; return ok; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform* t) {
  bool ok = true;
  ForGroups(t, [&](CanvasGroup& g) { ok = g.blocksRaycasts; return ok; });
  return ok;
}

// ---------------------------------------------------------------- UISystem

UISystem::UISystem() : renderer_(std::make_shared<NullUIRenderer>()) {
  Engine::Current().AddHook(Phase::Render, [this] { Draw(); }, 100, FrameArea::UiBatching);
}

void UISystem::Register(Canvas* c) {
  for (auto& e : canvases_)
    if (e.canvas == c) return;
  // The serial breaks ties between equal sorting orders. A canvas disabled and enabled again gets
  // a new one and moves on top of its equals, while a repeated Register keeps the old one.
  canvases_.push_back({c, ++serial_});
}

void UISystem::Unregister(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Entry& e) { return e.canvas == c; }),
                  canvases_.end());
}

void UISystem::Register(LayoutGroup* g) {
  if (std::find(groups_.begin(), groups_.end(), g) == groups_.end()) groups_.push_back(g);
}

void UISystem::Unregister(LayoutGroup* g) { groups_.erase(std::remove(groups_.begin(), groups_.end(), g), groups_.end()); }

// Orders 0, 0 and -1 with serials 1, 3 and 2 come out as serials 2, 1, 3. Callers get their own
// list, so canvases registering or leaving meanwhile do not disturb their loops.
std::vector<Canvas*> UISystem::RootCanvases() const {
  std::vector<Entry> roots;
  for (auto& e : canvases_)
    if (!e.canvas->IsDestroyed() && e.canvas->isActiveAndEnabled() && e.canvas->isRootCanvas() &&
        e.canvas->rectTransform())
      roots.push_back(e);
  std::stable_sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
    return a.canvas->sortingOrder != b.canvas->sortingOrder ? a.canvas->sortingOrder < b.canvas->sortingOrder
                                                            : a.serial < b.serial;
  });
  std::vector<Canvas*> out;
  for (auto& e : roots) out.push_back(e.canvas);
  return out;
}

namespace {

// Works from parent to child because each rectangle depends on the one above. Drive must come
// before the rectangle is computed, and the layout group must run before the children are visited,
// so that they see what it set. Inactive children are skipped with their whole subtree.
void LayoutNode(RectTransform* rt, const Rect& parentRect) {
  if (Canvas* c = rt->canvasComponent()) c->Drive();
  rt->SyncWith(parentRect);
  Rect r = rt->ComputeRect(parentRect);
  if (LayoutGroup* g = rt->layoutGroup()) g->EnsureLayoutWith(r);
  for (Transform* child : rt->children()) {
    auto* rc = AsRectTransform(child);
    if (rc && rc->gameObject()->activeInHierarchy()) LayoutNode(rc, r);
  }
}

// Top-most first: later siblings and children are drawn over earlier ones and their parent.
GameObject* RaycastNode(RectTransform* rt, const Rect& parentRect, Vector2 p) {
  if (!rt->gameObject()->activeInHierarchy()) return nullptr;
  if (CanvasGroup* g = rt->canvasGroup(); g && !g->blocksRaycasts) return nullptr;
  Rect r = rt->ComputeRect(parentRect);
  const auto& kids = rt->children();
  // Children are tried before this node's own rectangle is tested, so a child lying outside its
  // parent can still be hit.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (auto* rc = AsRectTransform(*it))
      if (GameObject* hit = RaycastNode(rc, r, p)) return hit;
  Graphic* gr = rt->graphic();
  if (!gr || !gr->raycastTarget || !gr->isActiveAndEnabled()) return nullptr;
  // The rectangle is in local space, so the point is brought there instead of transforming the
  // corners, which also covers scaled nodes. Points on the edges count as inside.
  Vector3 l = rt->InverseTransformPoint({p.x, p.y, rt->position().z});
  if (l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax()) return rt->gameObject();
  return nullptr;
}

// alpha is passed by value, so a group's fade reaches its own subtree but not its siblings. Under
// a fade of 0.5, a group of 0.8 gives 0.4, or 0.8 if it ignores its parents.
void DrawNode(UIRenderer& out, RectTransform* rt, const Rect& parentRect, float alpha, float scale) {
  if (!rt->gameObject()->activeInHierarchy()) return;
  if (CanvasGroup* g = rt->canvasGroup(); g && g->isActiveAndEnabled())
    alpha = g->ignoreParentGroups ? Mathf::Clamp01(g->alpha) : alpha * Mathf::Clamp01(g->alpha);
  Rect r = rt->ComputeRect(parentRect);
  if (Graphic* gr = rt->graphic(); gr && gr->isActiveAndEnabled()) {
    Color tint = gr->TintColor();
    tint.a *= alpha;
    Color c{gr->color.r * tint.r, gr->color.g * tint.g, gr->color.b * tint.b, gr->color.a * tint.a};
    GraphicDrawContext ctx{r, rt->localToWorldMatrix(), c, tint, scale};
    // The test uses the tint's alpha, which includes the group fade but not the graphic's own
    // colour. A graphic whose own colour is transparent is therefore still populated.
    if (tint.a > 0) gr->Populate(out, ctx);
  }
  for (Transform* child : rt->children())
    if (auto* rc = AsRectTransform(child)) DrawNode(out, rc, r, alpha, scale);
}

}  // namespace

// The full pass visits every node of every root canvas; most frames change nothing it reads, or
// only move a few nodes through their Transform (a stick's knob, an indicator), so a pass is run
// only when the structure, an activation, a rectangle or the screen changed since the start of the
// last one. Moves alone redo, for each moved node, what the full pass would do for it: its parent's
// layout group first, then the node against its parent's rectangle (its children's rectangles do
// not depend on its position).
void UISystem::UpdateLayout() {
  std::vector<Canvas*> roots = RootCanvases();
  bool screenChanged = false;
  for (Canvas* c : roots) screenChanged = c->Drive() || screenChanged;
  bool overflow = Transform::TakeMoved(moved_);
  LayoutStamp now{GameObject::structureVersion(), GameObject::activationVersion(), RectTransform::shapeVersion(),
                  std::move(roots)};
  if (!screenChanged && !overflow && now == laidOut_) {
    // The groups' settings are fields nobody reports: each group the pass reaches compares them
    // with its last layout, and one that lays out again has changed rectangles.
    for (LayoutGroup* g : std::vector<LayoutGroup*>(groups_))
      if (g->isActiveAndEnabled() && Reached(AsRectTransform(g->transform()), now.roots)) g->EnsureLayout();
    if (RectTransform::shapeVersion() == now.shape && (moved_.empty() || LayoutMoved(moved_, now.roots))) return;
    now.shape = RectTransform::shapeVersion();
  }
  // Taken before the pass: a pass that changes what it reads (a group placing its children) is
  // followed by one more.
  laidOut_ = now;
  for (Canvas* c : laidOut_.roots) LayoutNode(c->rectTransform(), Rect{});
  Transform::TakeMoved(moved_);  // moved by the pass itself, and laid out by it
}

bool UISystem::Reached(RectTransform* rt, const std::vector<Canvas*>& roots) {
  if (!rt || !rt->gameObject() || rt->IsDestroyed() || !rt->gameObject()->activeInHierarchy()) return false;
  // A chain of rect transforms up to an enabled root canvas.
  RectTransform* top = rt;
  for (Transform* p = rt->parent(); p; p = p->parent()) {
    top = AsRectTransform(p);
    if (!top) return false;
  }
  Canvas* canvas = top->canvasComponent();
  return canvas && std::find(roots.begin(), roots.end(), canvas) != roots.end();
}

bool UISystem::LayoutMoved(const std::vector<Transform*>& moved, const std::vector<Canvas*>& roots) {
  for (Transform* t : moved) {
    RectTransform* rt = AsRectTransform(t);
    if (!Reached(rt, roots)) continue;
    auto* parent = AsRectTransform(rt->parent());
    if (!parent) return false;  // a root canvas moved: the whole pass
    Rect parentRect = parent->rect();
    if (LayoutGroup* g = parent->layoutGroup()) g->EnsureLayoutWith(parentRect);
    rt->SyncWith(parentRect);
  }
  // A group that laid out again changed rectangles: the whole pass.
  return RectTransform::shapeVersion() == laidOut_.shape;
}

GameObject* UISystem::Raycast(Vector2 p) {
  auto roots = RootCanvases();
  // Goes through the drawing order backwards, so the canvas drawn last is asked first.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (GameObject* hit = RaycastNode((*it)->rectTransform(), Rect{}, p)) return hit;
  return nullptr;
}

void UISystem::Draw() {
  if (!renderer_->drawsAnything()) return;
  UpdateLayout();
  Engine::Current().Charge(FrameArea::UI);  // the layout; the rest of the hook is batching
  renderer_->BeginFrame(Screen::width(), Screen::height());
  for (Canvas* c : RootCanvases()) DrawNode(*renderer_, c->rectTransform(), Rect{}, 1.0f, c->scaleFactor());
  renderer_->EndFrame();
}

void UISystem::SetRenderer(std::shared_ptr<UIRenderer> r) {
  renderer_ = r ? std::move(r) : std::make_shared<NullUIRenderer>();
}

// On a 1080x1920 screen ppu is 80, so world (1, 5, 2) lands at x 540 + 80 = 620 and y 960 + 160 =
// 1120. The height 5 plays no part, and the fixed depth of 10 keeps each point in front of the
// view.
Vector3 UISystem::TopDownWorldToScreen(Vector3 world) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float ppu = h / 24.0f;  // an orthographic size of 12 units
  return {w * 0.5f + world.x * ppu, h * 0.5f + world.z * ppu, 10.0f};
}

Vector3 UISystem::WorldToScreen(Vector3 world) const {
  if (worldToScreen) return worldToScreen(world);
  // The main camera when the scene has one (its z is the depth along the view, negative behind).
  if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint(world);
  return TopDownWorldToScreen(world);
}

}  // namespace engine
