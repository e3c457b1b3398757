#pragma once
// World poses for the physics step, walked up an object's parents inline. They are the
// values Transform::Position, Rotation and LossyScale return, bit for bit: the same float
// operations in the same order, without two out-of-line calls per parent. The step reads
// every moving collider's pose each step, and a character's sensors sit three parents deep
// under a model that turns every frame.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

inline const Transform* ParentOf(const Transform& t) {
  const GameObject* p = t.GetGameObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}

/// Transform::Position: the local position carried through each parent's local pose in turn.
inline Vector3 WalkPosition(const Transform& t) {
  Vector3 p = t.LocalPosition();
  for (const Transform* a = ParentOf(t); a; a = ParentOf(*a))
    p = a->LocalPosition() + a->LocalRotation() * Vector3::Scale(a->LocalScale(), p);
  return p;
}

/// The linear part of `t`'s world transform (each level's rotation and scale, no
/// translation) applied to `v`: a child's world position is its parent's plus this of its
/// local position, up to roundings.
inline Vector3 WalkLinear(const Transform& t, Vector3 v) {
  for (const Transform* a = &t; a; a = ParentOf(*a)) v = a->LocalRotation() * Vector3::Scale(a->LocalScale(), v);
  return v;
}

/// Folds `t`'s chain of transforms from the root down: `root(rootTransform)` first, then
/// `step(value, child)` for each level below it. Chains deeper than any level builds
/// return `deep()` (the transform's own walk) instead.
template <class Root, class Step, class Deep>
inline auto FoldFromRoot(const Transform& t, Root&& root, Step&& step, Deep&& deep) {
  constexpr int kDepth = 16;
  const Transform* chain[kDepth];
  int n = 0;
  for (const Transform* a = &t; a; a = ParentOf(*a)) {
    if (n == kDepth) return deep();
    chain[n++] = a;
  }
  auto v = root(*chain[n - 1]);
  for (int i = n - 2; i >= 0; --i) v = step(v, *chain[i]);
  return v;
}

/// Transform::Rotation: the root's local rotation, then each child's, normalised at every
/// level below the root.
inline Quaternion WalkRotation(const Transform& t) {
  return FoldFromRoot(
      t, [](const Transform& r) { return r.LocalRotation(); },
      [](const Quaternion& q, const Transform& c) { return (q * c.LocalRotation()).Normalized(); },
      [&] { return t.Rotation(); });
}

/// Transform::LossyScale: the root's local scale, times each child's on the way down.
inline Vector3 WalkScale(const Transform& t) {
  return FoldFromRoot(
      t, [](const Transform& r) { return r.LocalScale(); },
      [](const Vector3& s, const Transform& c) { return Vector3::Scale(s, c.LocalScale()); },
      [&] { return t.LossyScale(); });
}

/// Transform::Rotation of `t`, given its parent's world rotation as WalkRotation returns it.
inline Quaternion WalkRotationUnder(const Transform& t, const Quaternion& parentRotation) {
  return (parentRotation * t.LocalRotation()).Normalized();
}

}  // namespace engine::detail
