#pragma once
// World poses for the physics step, walked up an object's parents inline. They are the
// values Transform::Position, Rotation and LossyScale return, bit for bit: the same float
// operations in the same order, without two out-of-line calls per parent. The step reads
// every moving collider's pose each step, and a character's sensors sit three parents deep
// under a model that turns every frame.
#include <cstring>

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

/// A parent's world pose and axes as the walks above give them (position, rotation, and
/// WalkLinear of the three unit axes), kept with every level's local values they came from.
/// A character's sensors sit under a model under the body: each step the body has moved
/// and the levels below it have not, so only the levels from the first changed one up are
/// walked again, from the kept value below them. The values are those of the full walks,
/// bit for bit: each level's step is the same operation on the same inputs (the inputs are
/// compared by their bits).
struct ChainWalk {
  static constexpr int kLevels = 6;  // deeper chains are walked in full every time
  int levels = 0;                    // 0: nothing kept
  // Each level's local values, from the transform itself (0) up to its root.
  Vector3 localPos[kLevels], localScale[kLevels];
  Quaternion localRot[kLevels];
  // The walks' values once they have taken in levels 0 to i.
  Vector3 pos[kLevels], x[kLevels], y[kLevels], z[kLevels];
  // What Update found: WalkPosition, WalkRotation and WalkLinear of the unit axes.
  Vector3 position, axisX, axisY, axisZ;
  Quaternion rotation;

  /// Brings the kept values up to date for `t`'s chain as it stands.
  void Update(const Transform& t) {
    const Transform* chain[kLevels];
    int n = 0;
    for (const Transform* a = &t; a; a = ParentOf(*a)) {
      if (n == kLevels) {
        Full(t);
        return;
      }
      chain[n++] = a;
    }
    // The lowest level whose values changed, and the lowest whose turn or scale did.
    int moved = n, turned = n;
    if (n != levels) {
      moved = turned = 0;
    } else {
      for (int i = n - 1; i >= 0; --i) {
        const Transform& a = *chain[i];
        const bool linear = Same(a.LocalRotation(), localRot[i]) && Same(a.LocalScale(), localScale[i]);
        if (!linear) turned = moved = i;
        else if (!Same(a.LocalPosition(), localPos[i])) moved = i;
      }
    }
    levels = n;
    for (int i = moved; i < n; ++i) {
      const Transform& a = *chain[i];
      localPos[i] = a.LocalPosition();
      localRot[i] = a.LocalRotation();
      localScale[i] = a.LocalScale();
      pos[i] = i == 0 ? localPos[0] : localPos[i] + localRot[i] * Vector3::Scale(localScale[i], pos[i - 1]);
    }
    for (int i = turned; i < n; ++i) {
      const Quaternion& r = localRot[i];
      const Vector3& s = localScale[i];
      x[i] = r * Vector3::Scale(s, i == 0 ? Vector3{1, 0, 0} : x[i - 1]);
      y[i] = r * Vector3::Scale(s, i == 0 ? Vector3{0, 1, 0} : y[i - 1]);
      z[i] = r * Vector3::Scale(s, i == 0 ? Vector3{0, 0, 1} : z[i - 1]);
    }
    if (turned < n) {
      // From the root down, as WalkRotation folds it.
      Quaternion q = localRot[n - 1];
      for (int i = n - 2; i >= 0; --i) q = (q * localRot[i]).Normalized();
      rotation = q;
    }
    position = pos[n - 1];
    axisX = x[n - 1];
    axisY = y[n - 1];
    axisZ = z[n - 1];
  }

 private:
  template <class T>
  static bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  void Full(const Transform& t) {
    levels = 0;  // nothing kept: the next one walks in full as well
    position = WalkPosition(t);
    rotation = WalkRotation(t);
    axisX = WalkLinear(t, {1, 0, 0});
    axisY = WalkLinear(t, {0, 1, 0});
    axisZ = WalkLinear(t, {0, 0, 1});
  }
};

}  // namespace engine::detail
