#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as null once its target
// is destroyed, so "a destroyed manager counts as absent" without any bookkeeping. T may
// be an interface that a component implements (Ref<IDamageable>).
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;

/// Type-erased part of a reference, so that loaders can fill references they only know by field.
class RefBase {
 public:
  virtual ~RefBase() = default;
  /// Points the reference at `go` (or at the matching component on it); false when it has none.
  virtual bool AssignFrom(GameObject* go) = 0;
  /// The game object the reference points at, or null.
  virtual GameObject* TargetObject() const = 0;
  virtual void Reset() = 0;
};

template <class T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  Ref(T& target) { Set(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Set(other.Get());
  }
  Ref(const Ref& o) = default;
  Ref& operator=(const Ref& o) = default;
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }

  T* Get() const { return (m_Life && m_Life->alive) ? m_Ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  bool AssignFrom(GameObject* go) override;
  GameObject* TargetObject() const override;
  void Reset() override {
    m_Ptr = nullptr;
    m_Life.reset();
  }

 private:
  void Set(T* target) {
    m_Ptr = target;
    if (!target) {
      m_Life.reset();
      return;
    }
    if constexpr (std::is_base_of_v<Object, T>) {
      m_Life = static_cast<const Object*>(target)->Life();
    } else {
      const Object* obj = dynamic_cast<const Object*>(target);
      m_Life = obj ? obj->Life() : nullptr;
      if (!obj) m_Ptr = nullptr;
    }
  }

  T* m_Ptr = nullptr;
  std::shared_ptr<LifeToken> m_Life;
};

}  // namespace engine
