/*
 * Implements the object tree: construction and teardown of a GameObject with its components and
 * children, and searches across the loaded scenes. Creating roots, attaching components and
 * switching activity are handed to SceneTree. Find and the tag searches share ForEachLoaded, walk
 * each tree depth-first and pass over inactive branches.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTree.h"

namespace engine {

// The Transform is put in place directly rather than through AttachComponent, and marked as
// already awake and started. m_Transform is a plain pointer to it; m_Components owns it.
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
  // Every component is marked before the first is destroyed, so a destructor that reaches a
  // sibling finds it already marked, whatever the order of destruction.
  for (auto& c : m_Components) c->MarkDead();
  m_Components.clear();
}

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), Engine::Current().Scenes().ActiveScene()); }

GameObject* GameObject::Create(std::string name, Scene& scene) { return &SceneTree::CreateRoot(std::move(name), scene); }

Scene* GameObject::GetScene() const {
  const GameObject* g = this;
  while (g->m_Parent) g = g->m_Parent;
  // The scene is read from the root alone, so the answer for a child follows whichever root it
  // currently hangs under.
  return g->m_Scene;
}

bool GameObject::ActiveInHierarchy() const { return m_ActiveInHierarchy; }

void GameObject::SetActive(bool active) { SceneTree::SetActive(*this, active); }

void GameObject::AttachComponent(std::unique_ptr<Component> c) { SceneTree::AttachComponent(*this, std::move(c)); }

Component* GameObject::AddComponent(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) throw std::invalid_argument("unknown component type \"" + std::string(typeName) + "\"");
  // Taken before the move, since ownership passes to the object and c is empty afterwards.
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

namespace {
GameObject* FindInTree(GameObject& go, std::string_view name) {
  // An inactive object ends the search of its whole branch, because nothing below it can be active
  // in the hierarchy.
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.Name() == name) return &go;
  for (auto& ch : go.Children())
    if (auto* f = FindInTree(*ch, name)) return f;
  return nullptr;
}

// Calls f on each root until it returns true; the return leaves both loops at once.
template <class F>
void ForEachLoaded(F&& f) {
  for (auto& scene : Engine::Current().Scenes().LoadedScenes())
    for (auto& root : scene->Roots())
      if (f(*root)) return;
}
}  // namespace

std::vector<GameObject*> detail::LoadedRoots() {
  // Collects plain, non-owning pointers, including inactive roots; the callers' includeInactive
  // argument decides what happens to those.
  std::vector<GameObject*> out;
  if (!Engine::HasCurrent()) return out;
  for (auto& scene : Engine::Current().Scenes().LoadedScenes())
    for (auto& root : scene->Roots()) out.push_back(root.get());
  return out;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  GameObject* found = nullptr;
  auto slash = nameOrPath.find('/');
  // Without a slash the name may match at any depth. With one, the first part must name a root:
  // "A/B/C" looks for a root "A" and passes "B/C" to its Transform.
  if (slash == std::string_view::npos) {
    ForEachLoaded([&](GameObject& root) { return (found = FindInTree(root, nameOrPath)) != nullptr; });
    return found;
  }
  std::string_view rootName = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  ForEachLoaded([&](GameObject& root) {
    if (root.Name() != rootName || !root.ActiveInHierarchy()) return false;
    Transform* t = root.GetTransform().Find(rest);
    // The target is checked as well, since an active root can have inactive descendants. When it
    // does not qualify, the search moves on to the next root of the same name.
    if (t && t->GetGameObject().ActiveInHierarchy()) found = &t->GetGameObject();
    return found != nullptr;
  });
  return found;
}

namespace {
// Adds a parent before its descendants. With firstOnly set, a non-empty out doubles as the stop
// signal, so the remaining calls return at once.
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
    // Returning false keeps ForEachLoaded going, so matches from every loaded scene are gathered.
    return false;
  });
  return out;
}

}  // namespace engine
