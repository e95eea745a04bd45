// Transform: lazy world pose, re-parenting with either meaning, sibling order.
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace engine {

Transform::~Transform() {
  // The shared list holds raw pointers, so a listed transform must leave it before its memory
  // goes. The flag spares unlisted ones the linear search.
  if (moveNoted_) moved_.erase(std::remove(moved_.begin(), moved_.end(), this), moved_.end());
}

namespace {
constexpr size_t kMaxMovedListed = 512;  // beyond this the pass over them visits everything anyway
}

// Reached through NoteMove, which has already checked that this transform tracks moves and isn't
// listed. With 512 entries listed, the next mover empties the list and sets the overflow flag;
// after that nothing is listed until TakeMoved resets it. The entries' flags are cleared along
// with the list, since a flag left set would keep its transform from ever being listed again.
void Transform::QueueMove() {
  if (movedOverflow_) return;
  if (moved_.size() >= kMaxMovedListed) {
    for (Transform* t : moved_) t->moveNoted_ = false;
    moved_.clear();
    movedOverflow_ = true;
    return;
  }
  moveNoted_ = true;
  moved_.push_back(this);
}

bool Transform::TakeMoved(std::vector<Transform*>& out) {
  out.clear();
  // The swap leaves the caller's emptied buffer behind as the new list, so a caller that passes
  // the same vector each time reuses its capacity.
  out.swap(moved_);
  // Cleared at once, so a move made while the caller walks the result is listed for the next take.
  // From here the destructor no longer removes these pointers from anywhere: the caller must
  // finish with them before any of the transforms is destroyed.
  for (Transform* t : out) t->moveNoted_ = false;
  bool overflow = movedOverflow_;
  movedOverflow_ = false;
  return overflow;
}

// Walks the whole subtree even where it is already dirty, because each descendant's version has to
// change with every move above it.
void Transform::MarkDirty() {
  ++version_;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
  // A clean transform has clean ancestors, since MarkDirty reaches all descendants and the parent
  // is refreshed before its child. This one flag is therefore enough to trust the cache.
  if (!dirty_) return;
  if (parent_) {
    parent_->Refresh();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    world_ = parent_->world_ * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The position is the matrix's translation column, so the parent's rotation and scale are
    // already in it: a parent at x = 10 with scale 2 puts a child at local x = 3 at world x = 16.
    worldPosition_ = Vector3(world_(0, 3), world_(1, 3), world_(2, 3));
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    world_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  NoteMove();
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); MarkDirty(); }
void Transform::SetLocalScale(Vector3 s) { localScale_ = s; MarkDirty(); }
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  NoteMove();
  localRotation_ = q.normalized();
  MarkDirty();
}

Vector3 Transform::position() const { Refresh(); return worldPosition_; }
Quaternion Transform::rotation() const { Refresh(); return worldRotation_; }
Vector3 Transform::lossyScale() const { Refresh(); return worldScale_; }
const Matrix4x4& Transform::localToWorldMatrix() const { Refresh(); return world_; }

void Transform::SetPosition(Vector3 p) {
  // The parent's pose is undone to get the local value: under an unrotated parent at x = 10 with
  // scale 2, world x = 16 becomes (16 - 10) / 2 = 3.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  NoteMove();
  MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the local one is inverse(parent) * world. Normalizing
  // keeps rounding errors from building up over repeated calls.
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  NoteMove();
  MarkDirty();
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Rotation and scale undone separately: exact for the uniform-ish scales the game uses and
  // well defined for a zero scale (no inverse matrix needed).
  Refresh();
  // Undoes the pose in reverse order: translation, then rotation, then scale. An axis with zero
  // scale yields 0, as every local value on it lands on the same world point.
  Vector3 local = Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(local.x, worldScale_.x), safeDiv(local.y, worldScale_.y), safeDiv(local.z, worldScale_.z)};
}

void Transform::Translate(Vector3 t, Space space) {
  // TransformDirection rotates but doesn't scale, so a Self move of length 1 covers one world unit
  // even under a scaled parent.
  SetPosition(position() + (space == Space::World ? t : TransformDirection(t)));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

// Swings the position round the point and turns the orientation by the same amount: half a turn
// about y through the origin takes (1, 0, 0) to (-1, 0, 0) and leaves it facing the opposite way.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  Vector3 p = position();
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 d = worldPosition - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // was.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// A linear search on each call. A transform with neither a parent nor a scene reports 0.
int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  if (gameObject_ && gameObject_->scene()) {
    auto& r = gameObject_->scene()->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* list = parent_ ? &parent_->children_
                                          : (gameObject_ && gameObject_->scene() ? &gameObject_->scene()->roots_ : nullptr);
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // Clamped after the erase, so the index counts places in the list without this transform. Moving
  // A to 2 in [A, B, C] inserts at the end of [B, C] and gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
  GameObject::StructureChanged();
}

// Relies on the clamp in SetSiblingIndex to bring the huge index down to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    // Takes the first live match in sibling order and never backtracks: if two children are called
    // "a" and only the second has a "b", "a/b" finds nothing.
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name == part && !c->gameObject()->IsDestroyed()) { next = c; break; }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Changes the links only: no cycle check, no pose change and no MarkDirty, all of which SetParent
// handles. A transform whose object has a scene sits either in its parent's children or in the
// scene's roots, so it leaves one list before joining the other. A negative or too large index
// appends.
void Transform::SetParentRaw(Transform* parent, int index) {
  Scene* scene = gameObject_ ? gameObject_->scene() : nullptr;
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  } else if (scene) {
    scene->RemoveRoot(this);
  }
  parent_ = parent;
  GameObject::StructureChanged();
  if (parent_) {
    auto& s = parent_->children_;
    if (index < 0 || index > static_cast<int>(s.size())) s.push_back(this);
    else s.insert(s.begin() + index, this);
  } else if (scene) {
    scene->AddRoot(this);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  GameObject* go = gameObject_;
  if (parent && go && parent->gameObject() && parent->gameObject()->scene() != go->scene() && Engine::HasCurrent()) {
    // Joining another scene's hierarchy (a persistent parent, say): the subtree follows.
    Engine::Current().MoveTree(go, parent->gameObject()->scene());
  }
  // Read before the links change: a dirty transform refreshed afterwards would compute its pose
  // from the new parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  SetParentRaw(parent, -1);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
      Vector3 ps = parent_->lossyScale();
      auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      // Divides out the new parent's scale: world scale 4 under a parent of scale 2 becomes local
      // 2. A zero parent axis gives 0.
      localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values stay the same, since the world pose of the whole subtree now
  // derives from another parent.
  MarkDirty();
  if (go) go->RefreshActiveInHierarchy(true);
}

void Transform::DetachChildren() {
  // Each SetParent call erases the child from children_, which would invalidate a loop running
  // over that vector itself.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
