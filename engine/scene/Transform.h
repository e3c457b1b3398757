#pragma once
// Transform: position, rotation and scale relative to the parent object. World position
// and rotation are computed on demand by walking up the parents (levels are shallow, a few
// levels deep). The local-to-world matrix is kept instead, since renderers ask for it every
// frame: a change of local values or of the parent marks this transform and everything
// under it stale, and the next ask recomputes the stale part of the chain only, so
// siblings share their parents' matrices and an unmoved chain costs one flag test.
// The marking stops at a transform already stale: a stale transform's descendants are
// always stale too (a matrix is only recomputed after its parent's), so each transform is
// marked at most once between two recomputes of it.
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
  const Matrix4& LocalToWorldMatrix() const { return m_WorldStale ? ComputeWorld() : m_World; }
  /// Names the value LocalToWorldMatrix last returned: a new number (never 0, never reused
  /// in the process) each time it was recomputed, so "moved since" is one comparison.
  uint64_t WorldVersion() const { return m_WorldVersion; }

  void Reflect(FieldVisitor& v) override;

 private:
  friend class SceneTree;  // marks a re-parented subtree stale
  void Touch() {
    ++m_ChangeCount;
    m_LocalStale = true;
    if (!m_WorldStale) MarkWorldStale();
  }
  /// Marks this transform's matrix and those under it stale (stopping at stale ones).
  void MarkWorldStale() const;
  const Matrix4& ComputeWorld() const;
  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale = Vector3::One();
  uint64_t m_ChangeCount = 0;
  // LocalToWorldMatrix's memo: the local TRS and the world matrix, each with its flag.
  mutable Matrix4 m_Local;
  mutable Matrix4 m_World;
  mutable uint64_t m_WorldVersion = 0;  // 0: never computed
  mutable bool m_LocalStale = true;
  mutable bool m_WorldStale = true;
};

}  // namespace engine
