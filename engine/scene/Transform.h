#pragma once
// Transform: position, rotation and scale relative to the parent object. World values
// are computed on demand by walking up the parents (levels are shallow, a few levels
// deep); a cache with dirty flags was not worth its invalidation walks here. The one
// exception is the local-to-world matrix (renderers ask for it every frame): it is kept
// and checked against the chain on each ask, so siblings share their parents' matrices
// and an unmoved chain costs no multiply.
#include <cstdint>
#include <string_view>

#include "engine/math/Matrix4.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  // Local values, relative to the parent.
  const Vector3& LocalPosition() const { return m_LocalPosition; }
  void SetLocalPosition(const Vector3& p) { m_LocalPosition = p; Touch(); }
  const Quaternion& LocalRotation() const { return m_LocalRotation; }
  void SetLocalRotation(const Quaternion& q) { m_LocalRotation = q.Normalized(); Touch(); }
  const Vector3& LocalScale() const { return m_LocalScale; }
  void SetLocalScale(const Vector3& s) { m_LocalScale = s; Touch(); }
  /// Local Euler angles in degrees.
  Vector3 LocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  // World values.
  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }
  /// World scale, ignoring any skew from rotated parents.
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  void SetForward(const Vector3& dir) { SetRotation(Quaternion::LookRotation(dir)); }

  void Translate(const Vector3& delta, Space space = Space::Self);
  /// Rotates by Euler angles in degrees.
  void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angleDeg, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::Up());

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(Rotation()) * world; }
  Vector3 TransformVector(const Vector3& local) const;

  // Hierarchy.
  Transform* Parent() const;
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  /// Child by name or by path of names ("Body/Ears"), or null.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& parent) const;
  Transform& Root() const;

  /// Incremented whenever any local value of this transform is set (physics compares it).
  uint64_t ChangeCount() const { return m_ChangeCount; }

  /// Parent's matrix times TRS(local values), up to the root. Recomputed only when this
  /// transform, an ancestor or the chain itself (a re-parent) changed since the last ask.
  const Matrix4& LocalToWorldMatrix() const;
  /// Names the value LocalToWorldMatrix last returned: a new number (never 0, never reused
  /// in the process) each time it was recomputed, so "moved since" is one comparison.
  uint64_t WorldVersion() const { return m_WorldVersion; }

  void Reflect(FieldVisitor& v) override;

 private:
  void Touch() { ++m_ChangeCount; }
  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale = Vector3::One();
  uint64_t m_ChangeCount = 0;
  // LocalToWorldMatrix's memo and what it was computed from: the own change count (for the
  // local matrix too), the parent and the parent's version then.
  mutable Matrix4 m_Local;
  mutable Matrix4 m_World;
  mutable const Transform* m_WorldParent = nullptr;
  mutable uint64_t m_WorldParentVersion = 0;
  mutable uint64_t m_WorldCount = 0;
  mutable uint64_t m_WorldVersion = 0;  // 0: never computed
};

}  // namespace engine
