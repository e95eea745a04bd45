// GameObject: creation, activation, components, lookups and template copies.
#include "engine/core/gameobject.h"

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Private, so objects come only from `CreateWith` and `CloneTree`. Both call `new` directly
// because `std::make_unique` could not reach a private constructor.
GameObject::GameObject() = default;

// Only tag, layer and own active flag are carried over beside the `Object` base. Components,
// transform and scene stay at their defaults for `CloneTree` to fill in, and `activeInHierarchy_`
// starts false so that its final refresh sees a change.
GameObject::GameObject(const GameObject& o) : Object(o), tag(o.tag), layer(o.layer), activeSelf_(o.activeSelf_) {}

GameObject::~GameObject() {
  // Components go first, in reverse order, while the object is still whole.
  while (!components_.empty()) components_.pop_back();
  // Lookups cached against the structure version may still point at the components just freed, so
  // the version must rise here too.
  StructureChanged();
}

// The Transform always becomes component 0. The destructor and `CloneTree` both rely on that
// position: it is destroyed last, and a copy finds its transform with `front()`.
GameObject* GameObject::CreateWith(std::unique_ptr<Transform> t, const std::string& name, Transform* parent) {
  Engine& e = Engine::Current();
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* go = owned.get();
  go->name = name;
  t->gameObject_ = go;
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  StructureChanged();
  // A parent's scene wins over everything else, even while templates are being built. Only a
  // parentless object falls back to the template store or the active scene.
  Scene* scene = parent && parent->gameObject() ? parent->gameObject()->scene()
                                                : (e.buildingTemplates() ? &e.templateScene() : &e.activeScene());
  scene->Add(std::move(owned));
  // A new object cannot be a root already: no search, so making n roots stays linear.
  if (parent) go->transform_->SetParentRaw(parent, -1);
  else scene->roots_.push_back(go->transform_);
  go->transform_->MarkDirty();
  // The engine hears of the object before the refresh below, which tests `pendingCreation_` to
  // decide whether creation calls may run now.
  e.NoteCreated(go);
  go->RefreshActiveInHierarchy(true);
  return go;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return CreateWith(std::make_unique<Transform>(), name, parent);
}

bool GameObject::isTemplate() const { return scene_ && scene_->isTemplateStore; }

// Under an inactive parent this changes only `activeSelf_`; the object turns active later, when
// the parent's own refresh walks down to it.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || IsDestroyed()) return;
  activeSelf_ = value;
  RefreshActiveInHierarchy(true);
}

void GameObject::RefreshActiveInHierarchy(bool awakeAllowed) {
  Transform* p = transform_->parent();
  // Templates, objects without a scene and objects awaiting destruction can never be active.
  // Otherwise an object needs its own flag and an active parent: with `activeSelf_` true under an
  // inactive parent the result is false.
  bool should = activeSelf_ && scene_ && !scene_->isTemplateStore && !destroyPending_ &&
                (p ? p->gameObject()->activeInHierarchy_ : true);
  // An unchanged result ends the walk, children included, so a subtree is visited only when the
  // state of its top really flips.
  if (should == activeInHierarchy_) return;
  ActivationChanged();
  if (should && awakeAllowed) {
    // The whole subtree turns active before the first creation call, so a parent's Awake and
    // OnEnable see its children active; then the calls run parent first, in sibling order.
    std::vector<Ref<GameObject>> order;
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
      g->activeInHierarchy_ = true;
      order.emplace_back(g);
      for (Transform* c : g->transform_->children()) {
        GameObject* k = c->gameObject();
        // A child switched off by its own flag stops the descent, leaving its whole subtree
        // inactive.
        if (k && !k->IsDestroyed() && !k->activeInHierarchy_ && k->activeSelf_ && !k->destroyPending_) mark(k);
      }
    };
    mark(this);
    // Each creation call can run code that destroys or deactivates objects later in the list, so
    // every handle and its active flag are tested again just before use.
    for (auto& g : order)
      if (g && g->activeInHierarchy_ && !g->pendingCreation_ && Engine::HasCurrent())
        Engine::Current().OnBecameActive(g.get());
    return;
  }
  activeInHierarchy_ = should;
  if (!pendingCreation_ && Engine::HasCurrent()) {
    if (should && awakeAllowed) Engine::Current().OnBecameActive(this);
    else if (!should) Engine::Current().OnBecameInactive(this);
  }
  // Children follow; a child may have been destroyed by a callback above.
  auto kids = transform_->children();
  for (Transform* c : kids)
    if (c->gameObject() && !c->gameObject()->IsDestroyed()) c->gameObject()->RefreshActiveInHierarchy(awakeAllowed);
}

// On an active object the creation calls run before this returns, so the result is null if they
// got rid of the component. On an inactive or pending object no call is made here.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  StructureChanged();
  if (activeInHierarchy_ && !pendingCreation_ && Engine::HasCurrent()) {
    Ref<Component> ref(raw);  // a creation call may remove the component (or its object) at once
    // Set before the call, so code running inside `Awake` already sees the component as awoken.
    raw->awoken_ = true;
    raw->Awake();
    if (ref && activeInHierarchy_) {
      auto* b = raw->IsBehaviour() ? static_cast<Behaviour*>(raw) : nullptr;
      // Components that are not behaviours have no enabled flag to check and always get
      // `OnEnable`; a disabled behaviour gets `Awake` only.
      if (!b || b->enabled()) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
        // Registration comes last and checks again, because `OnEnable` may have removed the
        // component or undone its enabling.
        if (b && ref && raw->enabledCalled_) Engine::Current().RegisterBehaviour(b);
      }
    }
    return ref.get();
  }
  return raw;
}

// Frees the component at once. A pointer that is not in the list is ignored.
void GameObject::DestroyComponent(Component* c) {
  for (auto it = components_.begin(); it != components_.end(); ++it)
    if (it->get() == c) {
      components_.erase(it);
      StructureChanged();
      return;
    }
}

// Scans every object of the scene, not just roots, and returns the first active match in storage
// order.
static GameObject* FindIn(Scene& s, const std::function<bool(GameObject*)>& pred) {
  for (auto& o : s.objects())
    if (!o->IsDestroyed() && o->activeInHierarchy() && pred(o.get())) return o.get();
  return nullptr;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  Engine& e = Engine::Current();
  if (nameOrPath.find('/') != std::string::npos) {
    std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    // For "Canvas/MainMenu/Play", each root named "Canvas" is asked for "MainMenu/Play". A root
    // whose target is missing or inactive does not end the search, so a second root of the same
    // name still gets its turn.
    for (Scene* s : {&e.activeScene(), &e.persistentScene()})
      for (GameObject* r : s->GetRootGameObjects()) {
        if (r->name != rootName || r->IsDestroyed()) continue;
        Transform* t = r->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    return nullptr;
  }
  auto byName = [&](GameObject* g) { return g->name == nameOrPath; };
  if (auto* g = FindIn(e.activeScene(), byName)) return g;
  return FindIn(e.persistentScene(), byName);
}

GameObject* GameObject::FindWithTag(const std::string& t) {
  Engine& e = Engine::Current();
  auto byTag = [&](GameObject* g) { return g->tag == t; };
  if (auto* g = FindIn(e.activeScene(), byTag)) return g;
  return FindIn(e.persistentScene(), byTag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
  std::vector<GameObject*> out;
  Engine& e = Engine::Current();
  for (Scene* s : {&e.activeScene(), &e.persistentScene()})
    for (auto& o : s->objects())
      if (!o->IsDestroyed() && o->activeInHierarchy() && o->tag == t) out.push_back(o.get());
  return out;
}

// Returns true if at least one component had the method. Active state is not checked, so inactive
// objects receive messages too.
bool GameObject::SendMessage(const std::string& method, const MethodArg& arg) const {
  bool any = false;
  for (auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* fn = MethodRegistry::Find(c->DynamicType(), method)) {
      (*fn)(*c, arg);
      any = true;
    }
  }
  return any;
}

// ---- template copies ----

namespace {
// Parents come before their children, so the source root is entry 0, which `CloneTree` relies on
// when it takes `raw.front()` as the copy's root. A destroyed child drops its whole subtree.
void Collect(const GameObject* go, std::vector<const GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children())
    if (!c->gameObject()->IsDestroyed()) Collect(c->gameObject(), out);
}
}  // namespace

GameObject* GameObject::CloneTree(const GameObject* src, Scene* dest, Transform* parent, bool keepWorld,
                             const Vector3* pos, const Quaternion* rot) {
  if (!src || src->IsDestroyed()) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  Engine& e = Engine::Current();
  std::vector<const GameObject*> order;
  Collect(src, order);

  CloneContext ctx;
  // Every slot exists before anything is copied, so a reference to an object later in the list
  // already has a target to map to.
  for (const GameObject* g : order) {
    ctx.map[g->slot()] = ObjectSlot::New(nullptr);
    for (auto& c : g->components()) ctx.map[c->slot()] = ObjectSlot::New(nullptr);
  }
  // The outer context is kept and restored, so a clone started inside another does not lose it.
  CloneContext* prev = CloneContext::current;
  CloneContext::current = &ctx;
  std::vector<std::unique_ptr<GameObject>> copies;
  copies.reserve(order.size());
  for (const GameObject* g : order) {
    auto ng = std::unique_ptr<GameObject>(new GameObject(*g));
    for (auto& c : g->components()) {
      if (c->IsDestroyed()) continue;
      auto nc = c->CloneComponent();
      nc->gameObject_ = ng.get();
      ng->components_.push_back(std::move(nc));
    }
    ng->transform_ = static_cast<Transform*>(ng->components_.front().get());
    copies.push_back(std::move(ng));
  }
  CloneContext::current = prev;
  StructureChanged();
  // Slots nobody claimed (components skipped as destroyed) are released.
  for (auto& [from, to] : ctx.map)
    if (to->ptr == nullptr) to->Release();

  std::unordered_map<const Transform*, Transform*> tmap;
  for (size_t i = 0; i < order.size(); ++i) tmap[order[i]->transform()] = copies[i]->transform_;
  for (size_t i = 0; i < order.size(); ++i) {
    for (Transform* c : order[i]->transform()->children()) {
      auto it = tmap.find(c);
      // Children that were not collected have no copy and are skipped; the rest keep their sibling
      // order.
      if (it == tmap.end()) continue;
      it->second->parent_ = copies[i]->transform_;
      copies[i]->transform_->children_.push_back(it->second);
    }
  }
  std::vector<GameObject*> raw;
  for (auto& c : copies) raw.push_back(c.get());
  GameObject* root = raw.front();
  Scene* scene = parent && parent->gameObject() ? parent->gameObject()->scene() : dest;
  for (auto& c : copies) scene->Add(std::move(c));

  Transform* rt = root->transform_;
  Vector3 wp = pos ? *pos : src->transform()->position();
  Quaternion wr = rot ? *rot : src->transform()->rotation();
  // With neither `pos` nor `keepWorld`, the root keeps its copied local values under the new
  // parent. Otherwise world placement is converted: a target of (12,0,0) under an unrotated,
  // unscaled parent at (10,0,0) gives local (2,0,0).
  if (parent) {
    rt->SetParentRaw(parent, -1);
    if (pos || keepWorld) {
      rt->localPosition_ = parent->InverseTransformPoint(wp);
      rt->localRotation_ = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
    }
    if (keepWorld) {
      Vector3 ws = src->transform()->lossyScale(), ps = parent->lossyScale();
      // World scale 2 under a parent of scale 4 becomes 0.5; a zero parent axis gives 0 instead of
      // dividing by zero.
      auto sd = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      rt->localScale_ = {sd(ws.x, ps.x), sd(ws.y, ps.y), sd(ws.z, ps.z)};
    }
  } else {
    // The copy's root was made a root as it was created (the last one): skip the search.
    if (scene->roots_.empty() || scene->roots_.back() != rt) scene->AddRoot(rt);
    rt->localPosition_ = wp;
    rt->localRotation_ = wr;
    // A source that had a parent loses that parent's scale in the copy, so it is folded in: local
    // 1 under a parent of 3 becomes 3.
    if (src->transform()->parent()) rt->localScale_ = src->transform()->lossyScale();
  }
  // The local fields were written directly, so the transform must be marked by hand.
  rt->MarkDirty();
  for (GameObject* g : raw) {
    g->name = g == root ? src->name + "(Clone)" : g->name;
    e.NoteCreated(g);
  }
  // Runs once the whole tree is linked, placed and named, but before the activation below can
  // trigger any `Awake`.
  for (GameObject* g : raw)
    for (auto& c : g->components()) c->OnCloned();
  root->RefreshActiveInHierarchy(true);
  return root;
}

GameObject* Instantiate(const GameObject* original) {
  return GameObject::CloneTree(original, &Engine::Current().activeScene(), nullptr, false, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation) {
  return GameObject::CloneTree(original, &Engine::Current().activeScene(), nullptr, false, &position, &rotation);
}
// Position and rotation are in world space even though a parent is given, and the source's world
// scale is kept as well.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  return GameObject::CloneTree(original, &Engine::Current().activeScene(), parent, true, &position, &rotation);
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace) {
  return GameObject::CloneTree(original, &Engine::Current().activeScene(), parent, instantiateInWorldSpace, nullptr, nullptr);
}

}  // namespace engine
