/*
 * Turns local position, rotation and scale into world values and back, and answers questions about
 * the object hierarchy. World reads recurse through the parents' local values, while the
 * local-to-world matrix is a separate memo with its own stale flags. World setters convert their
 * argument into the parent's space and pass it to the local setters, which raise the change count
 * and mark the matrices below stale. Re-parenting and sibling moves are handed to SceneTree.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneTree.h"

namespace engine {

QM_REGISTER_COMPONENT(Transform);

Transform* Transform::Parent() const {
  GameObject* p = GetGameObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}

// The flag is set before descending, and an already stale child ends that branch. This holds only
// while everything below a stale transform is stale too.
void Transform::MarkWorldStale() const {
  m_WorldStale = true;
  for (const auto& child : GetGameObject().Children()) {
    const Transform& t = child->GetTransform();
    if (!t.m_WorldStale) t.MarkWorldStale();
  }
}

const Matrix4& Transform::ComputeWorld() const {
  static std::atomic<uint64_t> s_Versions{0};
  const Transform* p = Parent();
  // While only the parent moves, the kept local matrix is reused.
  if (m_LocalStale) {
    m_Local = Matrix4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    m_LocalStale = false;
  }
  // Asking the parent first refreshes any stale ancestors, so this flag is cleared only once the
  // whole chain above is current. Clearing it earlier would break the rule MarkWorldStale relies
  // on to stop early.
  m_World = p ? p->LocalToWorldMatrix() * m_Local : m_Local;
  m_WorldStale = false;
  // The counter is shared by all transforms, so no two recomputes get the same number. Relaxed
  // order is enough because only uniqueness matters, and the + 1 keeps 0 for "never computed".
  m_WorldVersion = s_Versions.fetch_add(1, std::memory_order_relaxed) + 1;
  return m_World;
}

Vector3 Transform::Position() const {
  Transform* p = Parent();
  return p ? p->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(const Vector3& world) {
  Transform* p = Parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
  Transform* p = Parent();
  return p ? (p->Rotation() * m_LocalRotation).Normalized() : m_LocalRotation;
}

void Transform::SetRotation(const Quaternion& world) {
  Transform* p = Parent();
  SetLocalRotation(p ? Quaternion::Inverse(p->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
  Transform* p = Parent();
  return p ? Vector3::Scale(p->LossyScale(), m_LocalScale) : m_LocalScale;
}

// The order is free, since neither setter alters what the other reads. Each one touches the
// transform, so the change count rises by two.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

// Scales, then rotates, then offsets, once per level up to the root. With no parent, no rotation,
// position (1,0,0) and scale 2, the local point (1,0,0) becomes 1 + 2 * 1 = 3 on x.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 inParent = m_LocalPosition + m_LocalRotation * Vector3::Scale(m_LocalScale, local);
  Transform* p = Parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Transform* p = Parent();
  // The ancestors are undone first, from the root down, then this level in reverse order: offset,
  // rotation, scale.
  Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  Vector3 v = Quaternion::Inverse(m_LocalRotation) * (inParent - m_LocalPosition);
  // An axis scaled to 0 has no inverse, so it yields 0 rather than infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(v.x, m_LocalScale.x), safeDiv(v.y, m_LocalScale.y), safeDiv(v.z, m_LocalScale.z)};
}

Vector3 Transform::TransformVector(const Vector3& local) const {
  // Subtracting the transformed origin cancels every translation and leaves rotation and scale.
  return TransformPoint(local) - TransformPoint(Vector3::Zero());
}

void Transform::Translate(const Vector3& delta, Space space) {
  // The delta is turned by the world rotation but not scaled, so its length stays in world units.
  if (space == Space::Self)
    SetPosition(Position() + Rotation() * delta);
  else
    SetPosition(Position() + delta);
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
  Quaternion q = Quaternion::Euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes; the world case multiplies on the
  // left.
  if (space == Space::Self)
    SetLocalRotation(m_LocalRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDeg, Space space) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  if (space == Space::Self)
    SetLocalRotation(m_LocalRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  Vector3 d = worldTarget - Position();
  // The limit is on squared length, so a target within about 1e-6 units gives no usable direction
  // and the rotation stays as it is.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject().Children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = GetGameObject().Children();
  if (index < 0 || index >= static_cast<int>(ch.size())) throw std::out_of_range("child index out of range");
  return &ch[static_cast<size_t>(index)]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts and "." are skipped, so "/Body//Ears" finds the same child as "Body/Ears", and
    // an empty path returns this transform.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    // The first child with the name wins and there is no backtracking: if two children are called
    // "Body" and only the second has "Ears", "Body/Ears" gives null.
    for (auto& ch : cur->GetGameObject().Children())
      if (ch->Name() == part) {
        next = &ch->GetTransform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

namespace {
const std::vector<std::unique_ptr<GameObject>>* SiblingList(const GameObject& go) {
  if (go.Parent()) return &go.Parent()->Children();
  Scene* scene = go.GetScene();
  return scene ? &scene->Roots() : nullptr;
}
}  // namespace

int Transform::GetSiblingIndex() const {
  GameObject& go = GetGameObject();
  if (auto* v = SiblingList(go))
    for (size_t i = 0; i < v->size(); ++i)
      if ((*v)[i].get() == &go) return static_cast<int>(i);
  // An object with neither parent nor scene also reports 0.
  return 0;
}

void Transform::SetSiblingIndex(int index) { SceneTree::SetSiblingIndex(GetGameObject(), index); }

void Transform::SetAsLastSibling() {
  auto* v = SiblingList(GetGameObject());
  if (v) SetSiblingIndex(static_cast<int>(v->size()) - 1);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& parent) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == &parent) return true;
  return false;
}

Transform& Transform::Root() const {
  const Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return const_cast<Transform&>(*t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  SceneTree::SetParent(GetGameObject(), parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

void Transform::Reflect(FieldVisitor& v) {
  v("position", m_LocalPosition);
  v("rotation", m_LocalRotation);
  v("scale", m_LocalScale);
  // The visitor may have written the fields directly, bypassing the setters, so the matrices are
  // marked stale here, even after a visit that changed nothing.
  Touch();
}

}  // namespace engine
