// Object identity, slots and the destroy entry points.
#include "engine/core/object.h"

#include "engine/core/engine.h"

namespace engine {

// Gives each object an id and a slot, the cell through which handles see it. Construction fills
// the slot and destruction empties it, so handles that outlive the object read null. The static
// destroy calls check their argument and pass the work to the current Engine.
thread_local CloneContext* CloneContext::current = nullptr;

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : slot_(ObjectSlot::New(this)), instanceId_(g_nextInstanceId++) {}

Object::Object(const Object& other) : name(other.name), instanceId_(g_nextInstanceId++) {
  ObjectSlot* mapped = CloneContext::current ? CloneContext::Remap(other.slot_) : nullptr;
  // A slot already filled by another copy is not taken again; this copy then gets a new one.
  if (mapped && mapped != other.slot_ && mapped->ptr == nullptr) {
    slot_ = mapped;  // the copy takes the slot its handles were redirected to
    slot_->ptr = this;
  } else {
    slot_ = ObjectSlot::New(this);
  }
}

Object::~Object() {
  // Cleared before Release, because handles may keep the slot alive longer than the object.
  if (slot_->ptr == this) slot_->ptr = nullptr;
  slot_->Release();
}

void Object::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_ || !Engine::HasCurrent()) return;
  Engine::Current().QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || obj->destroyed_ || !Engine::HasCurrent()) return;
  Engine::Current().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || obj->destroyed_ || !Engine::HasCurrent()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (!go) return;
  Engine::Current().MoveToPersistent(go->transform()->root()->gameObject());
}

}  // namespace engine
