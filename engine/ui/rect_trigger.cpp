// Overlap enter and exit between UI rectangles.
#include "engine/ui/rect_trigger.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Null when the object has a plain Transform; Step then treats the trigger as touching nothing.
RectTransform* UIRectTrigger::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void UIRectTrigger::OnEnable() { Engine::Current().Service<UIRectTriggerSystem>().Add(this); }

void UIRectTrigger::OnDisable() {
  if (auto* s = Engine::Current().FindService<UIRectTriggerSystem>()) s->Remove(this);
}

UIRectTriggerSystem::UIRectTriggerSystem() {
  // The hook keeps a bare pointer to this system, so the system must stay in place for as long as
  // the hook can run.
  Engine::Current().AddHook(Phase::FixedStep, [this] { Step(); }, 50, FrameArea::UI);
}

void UIRectTriggerSystem::Add(UIRectTrigger* t) {
  // A trigger listed twice would be paired with itself in Step and enter its own rectangle.
  for (auto& r : triggers_)
    if (r.get() == t) return;
  triggers_.push_back(t);
}

void UIRectTriggerSystem::Remove(UIRectTrigger* t) {
  int id = t->GetInstanceID();
  triggers_.erase(std::remove_if(triggers_.begin(), triggers_.end(),
                                 [&](const Ref<UIRectTrigger>& r) { return !r || r.get() == t; }),
                  triggers_.end());
  // Contacts are dropped without an exit call. A trigger enabled again while still overlapping
  // therefore gets a fresh enter.
  for (auto it = contacts_.begin(); it != contacts_.end();)
    it = (it->first == id || it->second == id) ? contacts_.erase(it) : std::next(it);
}

// Separating axis test: two convex shapes are apart exactly when their projections onto the normal
// of some edge do not overlap.
bool QuadsOverlap(const Vector3 (&a)[4], const Vector3 (&b)[4]) {
  auto separated = [](const Vector3 (&p)[4], const Vector3 (&q)[4]) {
    for (int i = 0; i < 4; ++i) {
      Vector3 e = p[(i + 1) % 4] - p[i];
      Vector2 n{-e.y, e.x};
      // An edge of almost no length has no usable direction. A zero normal would project all
      // corners to 0, and the test below would wrongly call the quads apart.
      if (n.sqrMagnitude() < 1e-12f) continue;
      float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
      for (int k = 0; k < 4; ++k) {
        float dp = n.x * p[k].x + n.y * p[k].y, dq = n.x * q[k].x + n.y * q[k].y;
        pmin = std::min(pmin, dp); pmax = std::max(pmax, dp);
        qmin = std::min(qmin, dq); qmax = std::max(qmax, dq);
      }
      // Equality counts as apart, so spans 0 to 100 and 100 to 200 do not overlap.
      if (pmax <= qmin || qmax <= pmin) return true;
    }
    return false;
  };
  // Both sets of edges are needed: a square turned by 45 degrees near a box's corner can overlap
  // it on the box's axes and still be apart on its own.
  return !separated(a, b) && !separated(b, a);
}

namespace {
void Notify(UIRectTrigger* self, UIRectTrigger* other, bool enter) {
  // An earlier callback in the same step may have destroyed this side.
  if (!self || self->IsDestroyed()) return;
  GameObject* go = self->gameObject();
  // Behaviours hear it even when disabled, as physics contacts do.
  for (size_t i = 0; i < go->components().size(); ++i)
    if (auto* h = dynamic_cast<IRectTriggerHandler*>(go->components()[i].get())) {
      if (enter) h->OnRectTriggerEnter(other);
      else h->OnRectTriggerExit(other);
    }
  if (enter) self->onEnter.Invoke(other);
  else self->onExit.Invoke(other);
}
}  // namespace

void UIRectTriggerSystem::Step() {
  triggers_.erase(std::remove_if(triggers_.begin(), triggers_.end(), [](const Ref<UIRectTrigger>& r) { return !r; }),
                  triggers_.end());
  if (triggers_.size() < 2 && contacts_.empty()) return;
  // Corners are read once per trigger and reused for its pairs. The Ref lets Notify find out later
  // whether the trigger is still there.
  struct Item { Ref<UIRectTrigger> t; int id; Vector3 c[4]; bool ok; };
  std::vector<Item> items;
  for (auto& r : triggers_) {
    Item it{r, r->GetInstanceID(), {}, false};
    if (RectTransform* rt = r->rectTransform(); rt && r->isActiveAndEnabled()) {
      auto c = rt->GetWorldCorners();
      for (int k = 0; k < 4; ++k) it.c[k] = c[static_cast<size_t>(k)];
      it.ok = true;
    }
    // Triggers that are not ok are listed too, so that a contact they still have is seen as ended.
    items.push_back(it);
  }
  std::vector<std::pair<size_t, size_t>> enters, exits;
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j) {
      // Ordering the ids gives a pair one key whichever trigger is listed first: 7 and 3 become
      // (3, 7).
      auto key = std::minmax(items[i].id, items[j].id);
      bool touching = items[i].ok && items[j].ok && QuadsOverlap(items[i].c, items[j].c);
      bool known = contacts_.count(key) != 0;
      // The contact is recorded before any callback runs. The indices point into items, which
      // stays fixed even if a callback adds or removes triggers.
      if (touching && !known) { contacts_.insert(key); enters.push_back({i, j}); }
      else if (!touching && known) { contacts_.erase(key); exits.push_back({i, j}); }
    }
  // Callbacks after the scan: they may move, enable or destroy triggers.
  for (auto [i, j] : exits) {
    // Exits go out before enters, so a trigger passing from one neighbour to another in one step
    // hears the parting first.
    Notify(items[i].t.get(), items[j].t.get(), false);
    Notify(items[j].t.get(), items[i].t.get(), false);
  }
  for (auto [i, j] : enters) {
    Notify(items[i].t.get(), items[j].t.get(), true);
    Notify(items[j].t.get(), items[i].t.get(), true);
  }
}

}  // namespace engine
