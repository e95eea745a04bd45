// Transform: local pose, parent and ordered children; world values are cached and refreshed lazily.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Declares the hierarchy node that holds a pose relative to its parent and offers it in local and
// world terms. The local position, rotation and scale are the stored truth, and the world fields
// are a cache that const getters refill when it is marked dirty. Short helpers for Euler angles,
// axes and space conversion are built on those getters and setters, so they need no cache handling
// of their own.
enum class Space { World, Self };

class Transform : public Component {
  HS_COMPONENT(Transform, Component)

 public:
  Transform() = default;
  // Copies the local pose only; hierarchy links are rebuilt by Instantiate.
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}
  ~Transform() override;

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  // Derived from the quaternion, so the angles read back can differ from those set while meaning
  // the same rotation.
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  // Returns a reference to the cache, whose contents change at the next refresh after a move. Copy
  // the matrix to keep a pose.
  const Matrix4x4& localToWorldMatrix() const;
  // The inverse is not cached; each call computes it again, so keep the result when converting
  // many vectors.
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Applies rotation alone, so the parent chain's scale does not affect the result.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  // Goes through the matrix, so scale takes part here, unlike in TransformDirection.
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 t, Space space = Space::Self);
  void Rotate(Vector3 euler, Space space = Space::Self);
  void Rotate(Vector3 axis, float angle, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up()) { if (target) LookAt(target->position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // The index is clamped to the list, and for a root it refers to the order of the scene's roots.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  void DetachChildren();

  // Bumped whenever this transform or an ancestor moves; lets physics skip unchanged bodies.
  uint64_t version() const { return version_; }

  // Transforms that track their moves (the UI's rect transforms) note every change of their local
  // position in one process-wide list, so that a pass over them can visit only those that moved.
  // TakeMoved hands the list over (each transform once, in the order of their first move since
  // the last take) and reports whether it overflowed, in which case every tracker may have moved.
  static bool TakeMoved(std::vector<Transform*>& out);

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void Refresh() const;
  void NoteMove() {
    if (tracksMoves_ && !moveNoted_) QueueMove();
  }
  void QueueMove();
  void SetParentRaw(Transform* parent, int index);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  // The order here is the sibling order. The pointers do not own the children, and the destructor
  // leaves them alone.
  std::vector<Transform*> children_;
  // Mutable, like the world fields, so that const getters can refresh. It starts true, also in a
  // copy, so the first read computes the world pose.
  mutable bool dirty_ = true;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::one();
  mutable Matrix4x4 world_;
  // Starts at 1, so a reader that remembers 0 sees a fresh transform as changed.
  uint64_t version_ = 1;

 protected:
  bool tracksMoves_ = false;  // set by subclasses that want their moves listed

 private:
  bool moveNoted_ = false;
  static inline std::vector<Transform*> moved_;
  static inline bool movedOverflow_ = false;
};

}  // namespace engine
