#pragma once
// Component: behaviour attached to a GameObject. Lifecycle, in the order the engine
// calls it: Awake (once, when first active), OnEnable, Start (once, before the first
// Update), FixedUpdate / Update / LateUpdate while active and enabled, OnDisable,
// OnDestroy. Deactivating the object stops its updates, routines, timers and physics.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ContactDelivery;

class SceneTree;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& GetGameObject() const { return *m_GameObject; }
  Transform& GetTransform() const;
  /// The registered type name ("Rigidbody", "GamePlaySystem"...), or the C++ name when unregistered.
  std::string TypeName() const;

  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Lookups forwarded to the object.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::string& Name() const;
  bool CompareTag(std::string_view tag) const;

  // Routines: C++20 coroutines that belong to this component and end with its object.
  /// Runs `routine` up to its first wait and schedules the rest. Returns its id.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Timers on game time, ended with the object.
  void Invoke(std::function<void()> fn, float delaySeconds);
  void InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  bool IsInvoking() const;

  /// Serialised fields; override and call the base first when deriving from another component.
  virtual void Reflect(FieldVisitor&) {}

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Visibility messages from renderers on the same object.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  bool HasAwoken() const { return m_Awoken; }
  bool HasStarted() const { return m_Started; }

 private:
  // The per-frame updates, called by the engine only. They are private here so that no
  // override can call these empty defaults: reaching one tells the engine the type has no
  // such update, and it stops calling it (most components of a level have none).
  virtual void FixedUpdate() { m_NoUpdates |= kNoFixedUpdate; }
  virtual void Update() { m_NoUpdates |= kNoUpdate; }
  virtual void LateUpdate() { m_NoUpdates |= kNoLateUpdate; }
  static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4, kNoUpdates = 7;

  // Physics messages, sent by the physics world to every component of the collider's
  // object and, for a child collider of a body, of the body's object. Override them (at
  // any access) to receive them. Private for the same reason as the updates: reaching one
  // of these empty defaults tells the world this component has no such handler, and it
  // stops sending that message to it (a step has a stay for every touching pair, and
  // nearly no component listens).
  virtual void OnCollisionEnter(const Collision&) { m_NoContacts |= kNoCollisionEnter; }
  virtual void OnCollisionStay(const Collision&) { m_NoContacts |= kNoCollisionStay; }
  virtual void OnCollisionExit(const Collision&) { m_NoContacts |= kNoCollisionExit; }
  virtual void OnTriggerEnter(Collider&) { m_NoContacts |= kNoTriggerEnter; }
  virtual void OnTriggerStay(Collider&) { m_NoContacts |= kNoTriggerStay; }
  virtual void OnTriggerExit(Collider&) { m_NoContacts |= kNoTriggerExit; }
  static constexpr uint8_t kNoCollisionEnter = 1, kNoCollisionStay = 2, kNoCollisionExit = 4, kNoTriggerEnter = 8,
                           kNoTriggerStay = 16, kNoTriggerExit = 32;
  friend struct ContactDelivery;  // the physics world's sending of the messages above

  friend class SceneTree;  // lifecycle transitions
  friend class Engine;     // its update list and Start queue
  friend class GameObject;
  GameObject* m_GameObject = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_EnabledCalled = false;  // OnEnable ran and OnDisable has not
  bool m_Dying = false;          // the sweep has started on it
  uint8_t m_NoUpdates = 0;       // kNo* bits: updates found to be the empty defaults
  uint8_t m_NoContacts = 0;      // kNo* bits: physics messages found to be the empty defaults
  int32_t m_BehaviourSlot = -1;  // index in the engine's update list while enabled
};

}  // namespace engine

// GameObject.h defines the lookups forwarded above.
#include "engine/scene/GameObject.h"
