#include "engine/scene/GameObject.h"

#include <cassert>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->m_GameObject = this;
  t->m_Awoken = true;
  t->m_Started = true;
  m_Transform = t.get();
  m_Components.push_back(std::move(t));
}

GameObject::~GameObject() {
  MarkDead();
  // Children first, then components, so that nothing sees a half-destroyed parent.
  m_Children.clear();
  for (auto& c : m_Components) c->MarkDead();
  m_Components.clear();
}

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), Engine::Current().Scenes().ActiveScene()); }

GameObject* GameObject::Create(std::string name, Scene& scene) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->m_ActiveInHierarchy = true;
  scene.AddRoot(std::move(go));
  return raw;
}

Scene* GameObject::GetScene() const {
  const GameObject* g = this;
  while (g->m_Parent) g = g->m_Parent;
  return g->m_Scene;
}

bool GameObject::ParentChainActive() const {
  for (const GameObject* p = m_Parent; p; p = p->m_Parent)
    if (!p->m_ActiveSelf) return false;
  return true;
}

bool GameObject::ActiveInHierarchy() const { return m_ActiveInHierarchy; }

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  if (m_Constructing) return;
  bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : true;
  bool now = active && parentActive;
  if (now != m_ActiveInHierarchy) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
  if (nowActive) {
    if (!m_ActiveSelf) return;
    m_ActiveInHierarchy = true;
    // Index loops: Awake/OnEnable may add components or children.
    for (size_t i = 0; i < m_Components.size(); ++i) {
      Component& c = *m_Components[i];
      if (!m_ActiveInHierarchy) return;  // a callback deactivated us again
      ComponentAwakeAndEnable(c);
    }
    for (size_t i = 0; i < m_Children.size(); ++i) {
      if (!m_ActiveInHierarchy) return;
      GameObject& ch = *m_Children[i];
      if (ch.m_ActiveSelf && !ch.m_ActiveInHierarchy) ch.PropagateActivation(true);
    }
  } else {
    if (!m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = false;
    Engine* engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    for (size_t i = 0; i < m_Components.size(); ++i) {
      Component& c = *m_Components[i];
      if (engine) engine->Routines().StopAll(c);
      if (c.m_EnabledCalled) {
        c.m_EnabledCalled = false;
        if (engine) {
          engine->OnComponentDisabled(c);
          engine->Guard(&c, [&] { c.OnDisable(); });
        }
      }
    }
    for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->PropagateActivation(false);
  }
}

void GameObject::ComponentAwakeAndEnable(Component& c) {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  if (!c.m_Awoken) {
    c.m_Awoken = true;
    engine.Guard(&c, [&] { c.Awake(); });
  }
  if (c.m_Enabled && !c.m_EnabledCalled && m_ActiveInHierarchy && !c.IsDestroyPending()) {
    c.m_EnabledCalled = true;
    engine.OnComponentEnabled(c);
    engine.Guard(&c, [&] { c.OnEnable(); });
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.m_GameObject = this;
  m_Components.push_back(std::move(c));
  if (!m_Constructing && m_ActiveInHierarchy) ComponentAwakeAndEnable(ref);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) throw std::invalid_argument("unknown component type \"" + std::string(typeName) + "\"");
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

namespace {
GameObject* FindInTree(GameObject& go, std::string_view name) {
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.Name() == name) return &go;
  for (auto& ch : go.Children())
    if (auto* f = FindInTree(*ch, name)) return f;
  return nullptr;
}

template <class F>
void ForEachLoaded(F&& f) {
  for (auto& scene : Engine::Current().Scenes().LoadedScenes())
    for (auto& root : scene->Roots())
      if (f(*root)) return;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  GameObject* found = nullptr;
  auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    ForEachLoaded([&](GameObject& root) { return (found = FindInTree(root, nameOrPath)) != nullptr; });
    return found;
  }
  std::string_view rootName = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  ForEachLoaded([&](GameObject& root) {
    if (root.Name() != rootName || !root.ActiveInHierarchy()) return false;
    Transform* t = root.GetTransform().Find(rest);
    if (t && t->GetGameObject().ActiveInHierarchy()) found = &t->GetGameObject();
    return found != nullptr;
  });
  return found;
}

namespace {
void CollectTagged(GameObject& go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
  if (!go.ActiveInHierarchy() || (firstOnly && !out.empty())) return;
  if (go.CompareTag(tag)) out.push_back(&go);
  for (auto& ch : go.Children()) CollectTagged(*ch, tag, out, firstOnly);
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachLoaded([&](GameObject& root) {
    CollectTagged(root, tag, out, true);
    return !out.empty();
  });
  return out.empty() ? nullptr : out.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachLoaded([&](GameObject& root) {
    CollectTagged(root, tag, out, false);
    return false;
  });
  return out;
}

}  // namespace engine
