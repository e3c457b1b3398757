#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"

namespace engine {

Matrix4 Renderer::WorldMatrix(const Transform& t) {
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
