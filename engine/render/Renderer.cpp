#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/KeptWorldPass.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"

namespace engine {

namespace {

// World matrices computed in the current visibility pass, so that the parts of a character
// (a dozen renderers under one root) share their ancestors' matrices instead of each
// composing the whole chain again. A direct-mapped table: a slot holds one transform's
// matrix, keyed by the pass and a stamp of the chain (each ancestor's identity and change
// count, root first), so a move made by a visibility handler during the pass is a different
// stamp. The product is the same one a fresh composition gives: parent's matrix times the
// local TRS. Outside a pass nothing is kept (objects may be destroyed between passes).
struct WorldSlot {
  uint64_t pass = 0;
  const Transform* transform = nullptr;
  uint64_t stamp = 0;
  Matrix4 world;
};
constexpr size_t kWorldSlots = 1024;
WorldSlot g_WorldSlots[kWorldSlots];
uint64_t g_Pass = 0;     // the current pass's number; slots of earlier passes are stale
int g_PassDepth = 0;     // > 0 while a pass is open

const Matrix4& KeptWorld(const Transform& t, uint64_t& stamp) {
  const Transform* parent = t.Parent();
  uint64_t parentStamp = 0;
  const Matrix4* parentWorld = parent ? &KeptWorld(*parent, parentStamp) : nullptr;
  const auto address = reinterpret_cast<uintptr_t>(&t);
  stamp = (parentStamp * 1000003u + t.ChangeCount()) * 1000003u + (address >> 4);
  WorldSlot& slot = g_WorldSlots[(address >> 4) % kWorldSlots];
  if (slot.pass == g_Pass && slot.transform == &t && slot.stamp == stamp) return slot.world;
  const Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  // Computed before the slot is taken: the parent may sit in the same slot.
  const Matrix4 world = parentWorld ? *parentWorld * local : local;
  slot.pass = g_Pass;
  slot.transform = &t;
  slot.stamp = stamp;
  slot.world = world;
  return slot.world;
}

}  // namespace

namespace detail {
KeptWorldPass::KeptWorldPass() {
  if (g_PassDepth++ == 0) ++g_Pass;
}
KeptWorldPass::~KeptWorldPass() { --g_PassDepth; }
}  // namespace detail

Matrix4 Renderer::WorldMatrix(const Transform& t) {
  if (g_PassDepth > 0) {
    uint64_t stamp = 0;
    return KeptWorld(t, stamp);
  }
  Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  Transform* parent = t.Parent();
  return parent ? WorldMatrix(*parent) * local : local;
}

uint64_t Renderer::PoseStamp(const Transform& t) {
  uint64_t s = 0;
  for (const Transform* p = &t; p; p = p->Parent())
    s = s * 1000003u + p->ChangeCount() + (reinterpret_cast<uintptr_t>(p) >> 4);
  return s ? s : 1;
}

void Renderer::OnEnable() { RenderModule::Get().Add(*this); }

void Renderer::OnDisable() {
  if (Engine::HasCurrent()) RenderModule::Get().Remove(*this);
  // Unseen once switched off: the object's components hear it like any other change.
  SetVisible(false);
}

void Renderer::SetVisible(bool visible) {
  if (visible == m_Visible) return;
  m_Visible = visible;
  GameObject& go = GetGameObject();
  Engine& engine = Engine::Current();
  // By the scene tree's walk rule: a component a handler adds hears the next change.
  SceneTree::ForEachComponent(go, [&](Component& c) {
    engine.Guard(&c, [&] { visible ? c.OnBecameVisible() : c.OnBecameInvisible(); });
  });
}

}  // namespace engine
