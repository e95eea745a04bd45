// The off-screen indicator.
#include "engine/ui/offscreen_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// Keeps a marker at the screen edge pointing towards a world object that is out of view. Enabled
// indicators register with the system, whose hook calls Refresh on each after late update. Refresh
// projects the object, lets EdgePosition decide whether it is off screen and where the marker
// goes, and then shows, moves and turns the marker or hides it. A marker is created the first time
// one is needed.
bool OffScreenIndicator::EdgePosition(Vector3 s, float w, float h, float margin, Vector2& pos, float& angle) {
  Vector2 centre{w * 0.5f, h * 0.5f};
  bool behind = s.z < 0;
  // Returns without writing pos or angle, so callers may use them only after true.
  if (!behind && s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h) return false;
  Vector2 d{s.x - centre.x, s.y - centre.y};
  if (behind) d = -d;  // a point behind the camera projects mirrored
  if (d.sqrMagnitude() < 1e-6f) d = {0, -1};  // straight behind: point down
  float bx = std::max(0.0f, centre.x - margin), by = std::max(0.0f, centre.y - margin);
  // Scales d until it meets the nearer side of the inset rectangle. On 800 x 600 with margin 50, a
  // target at (1200, 300) gives t = 350 / 800 and the marker at (750, 300). Near-zero components
  // are skipped to avoid dividing by them.
  float t = 1e30f;
  if (std::fabs(d.x) > 1e-6f) t = std::min(t, bx / std::fabs(d.x));
  if (std::fabs(d.y) > 1e-6f) t = std::min(t, by / std::fabs(d.y));
  pos = centre + d * t;
  angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  if (angle <= -180.0f) angle += 360.0f;  // (-180, 180]: a mirrored -0 still reads as left
  return true;
}

RectTransform* OffScreenIndicator::EnsureMarker() {
  if (RectTransform* m = marker.get()) return m;
  if (ownsMarker_ && marker.assigned()) return nullptr;  // ours was destroyed with its canvas
  auto roots = Engine::Current().Service<UISystem>().RootCanvases();
  // No canvas yet: nothing is recorded, so the next Refresh tries again.
  if (roots.empty()) return nullptr;
  RectTransform* parent = roots.back()->rectTransform();
  auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Indicator " + gameObject()->name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetSizeDelta(markerSize);
  auto* img = go->AddComponent<Image>();
  img->sprite = markerSprite;
  img->color = markerColor;
  img->raycastTarget = false;
  marker = rt;
  // Decides that OnDestroy removes the marker and that a copied component starts without it.
  ownsMarker_ = true;
  return rt;
}

bool OffScreenIndicator::markerShown() const {
  RectTransform* m = marker.get();
  return m && m->gameObject()->activeSelf();
}

void OffScreenIndicator::Refresh() {
  if (!isActiveAndEnabled()) return;
  Vector3 s = Engine::Current().Service<UISystem>().WorldToScreen(transform()->position());
  Vector2 pos;
  float angle = 0;
  bool off = EdgePosition(s, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), edgeMargin,
                          pos, angle);
  // An object on screen never causes a marker to be made; an existing one is just fetched for
  // hiding.
  RectTransform* m = off ? EnsureMarker() : marker.get();
  if (!m) return;
  if (!off) {
    m->gameObject()->SetActive(false);
    return;
  }
  m->gameObject()->SetActive(true);
  m->SetPosition({pos.x, pos.y, m->position().z});
  m->SetRotation(Quaternion::Euler({0, 0, angle}));
}

void OffScreenIndicator::OnEnable() { Engine::Current().Service<OffScreenIndicatorSystem>().Add(this); }

void OffScreenIndicator::OnDisable() {
  if (auto* s = Engine::Current().FindService<OffScreenIndicatorSystem>()) s->Remove(this);
  if (RectTransform* m = marker.get()) m->gameObject()->SetActive(false);
}

// A marker supplied from outside is left alive.
void OffScreenIndicator::OnDestroy() {
  if (RectTransform* m = marker.get(); m && ownsMarker_) Object::Destroy(m->gameObject());
}

OffScreenIndicatorSystem::OffScreenIndicatorSystem() {
  // After the cameras have moved (their hooks use the default order).
  Engine::Current().AddHook(Phase::AfterLateUpdate, [this] {
    // Walks a copy, since Refresh switches objects on and off, which may add or remove indicators
    // meanwhile.
    auto copy = list_;
    for (auto& r : copy)
      if (OffScreenIndicator* i = r.get()) i->Refresh();
  }, 500, FrameArea::UI);
}

void OffScreenIndicatorSystem::Add(OffScreenIndicator* i) {
  // A second entry would refresh the same indicator twice a frame.
  for (auto& r : list_)
    if (r.get() == i) return;
  list_.push_back(i);
}

void OffScreenIndicatorSystem::Remove(OffScreenIndicator* i) {
  // Also drops references whose indicator no longer exists.
  list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const Ref<OffScreenIndicator>& r) { return !r || r.get() == i; }),
              list_.end());
}

}  // namespace engine
