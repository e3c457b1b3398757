#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTree.h"

namespace engine {

Matrix4 Renderer::WorldMatrix(const Transform& t) { return t.LocalToWorldMatrix(); }

void Renderer::OnEnable() { RenderModule::Get().Add(*this); }

void Renderer::OnDisable() {
  if (Engine::HasCurrent()) RenderModule::Get().Remove(*this);
  // Unseen once switched off: the object's components hear it like any other change.
  SetVisible(false);
}

void Renderer::ChangeVisible(bool visible) {
  m_Visible = visible;
  GameObject& go = GetGameObject();
  Engine& engine = Engine::Current();
  // By the scene tree's walk rule: a component a handler adds hears the next change.
  SceneTree::ForEachComponent(go, [&](Component& c) {
    engine.Guard(&c, [&] { visible ? c.OnBecameVisible() : c.OnBecameInvisible(); });
  });
}

}  // namespace engine
