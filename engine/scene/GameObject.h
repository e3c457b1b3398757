#pragma once
// GameObject: a named node of the scene tree. It owns its components (the Transform is
// always the first) and its children; a Scene owns the root objects. Every change of
// shape or state (SetActive, SetParent, AddComponent, the destroy sweep) is carried out by
// SceneTree, whose header says what a handler may change in the middle of a walk.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;

class SceneTree;

class GameObject final : public Object {
 public:
  /// A new active root object in the active scene (Awake/OnEnable run as components are added).
  static GameObject* Create(std::string name = "GameObject");
  /// A new root object in `scene`.
  static GameObject* Create(std::string name, Scene& scene);
  ~GameObject() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::string& Tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  /// Layer index 0..31 (see Layers for names).
  int Layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer; }

  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& GetTransform() const { return *m_Transform; }
  Scene* GetScene() const;
  GameObject* Parent() const { return m_Parent; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds a component by its registered type name; throws std::invalid_argument when unknown.
  Component* AddComponent(std::string_view typeName);
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

  /// First component of type T (a class or an interface it implements), or null.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      // A final type is matched by its type alone: the cast's walk of the class tree for
      // every other component costs more (CanvasGroup and RectMask2D lookups each frame).
      for (auto& c : m_Components)
        if (Component* raw = c.get(); raw && typeid(*raw) == typeid(T)) return static_cast<T*>(raw);
    } else {
      for (auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth-first over this object and its descendants (active ones unless includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : m_Children)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object or the nearest ancestor that has a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->m_Parent)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  /// Finds an active object by name ("Player") or by path from a root ("Canvas/Panel/Button").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  // Every change of shape or state goes through the scene tree's owner.
  friend class SceneTree;

  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : m_Components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : m_Children) ch->CollectInChildren<T>(out, includeInactive);
  }

  std::string m_Name;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;  // kept up to date by SceneTree
  bool m_Constructing = false;       // built by a loader: lifecycle waits until it is complete
  bool m_Dying = false;              // the sweep has started on it
  uint32_t m_ActivationEpoch = 0;    // bumped by each activation walk, so an older one stops
  Transform* m_Transform = nullptr;
  GameObject* m_Parent = nullptr;
  Scene* m_Scene = nullptr;  // for roots; children ask their root
  std::vector<std::unique_ptr<Component>> m_Components;
  std::vector<std::unique_ptr<GameObject>> m_Children;

  // The physics messages none of the components handles (Component's kNo* contact bits,
  // all of them found on every component): contact delivery asks it for both objects of
  // every touching pair, every step. Worked out again once a component joins or leaves,
  // or a handler is found to be an empty default.
  friend struct ContactDelivery;
  mutable uint8_t m_ContactsUnheard = 0;
  mutable bool m_ContactsKnown = false;
};

template <class T>
bool Ref<T>::AssignFrom(GameObject* go) {
  if (!go) {
    Reset();
    return true;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    Set(go);
    return true;
  } else {
    T* t = go->GetComponent<T>();
    Set(t);
    return t != nullptr;
  }
}

template <class T>
GameObject* Ref<T>::TargetObject() const {
  T* t = Get();
  if (!t) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return t;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return &static_cast<Component*>(t)->GetGameObject();
  } else {
    auto* c = dynamic_cast<Component*>(t);
    return c ? &c->GetGameObject() : nullptr;
  }
}

template <class T>
T* Component::GetComponent() const {
  return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return m_GameObject->GetComponentInParent<T>();
}

}  // namespace engine

#include "engine/scene/Transform.h"
// FindObjectOfType and FindObjectsOfType.
#include "engine/scene/FindObjects.h"
