#pragma once
// The application container: one instance per container type, holding utilities,
// models and systems registered by type. On first use the container registers its
// entries (Init), then initialises every model and then every system in registration
// order. Commands execute at once against it; it has its own event bus, separate from
// the global one.
#include <cassert>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetHook.h"

namespace engine {

class IArchitecture;

/// What models, systems, utilities and commands share: a way back to their container.
class IBelongToArchitecture {
 public:
  virtual ~IBelongToArchitecture() = default;
  IArchitecture& GetArchitecture() const {
    assert(m_Architecture);
    return *m_Architecture;
  }
  void SetArchitecture(IArchitecture* a) { m_Architecture = a; }

  template <class M>
  M& GetModel() const;
  template <class S>
  S& GetSystem() const;
  template <class U>
  U& GetUtility() const;
  template <class E>
  void SendEvent(const E& e) const;
  template <class C>
  void SendCommand(C&& cmd) const;

 private:
  IArchitecture* m_Architecture = nullptr;
};

class IUtility : public IBelongToArchitecture {};

/// What models and systems share: one initialisation, run by the container.
class IInitializable : public IBelongToArchitecture {
 public:
  virtual void Init() = 0;
  bool Initialized() const { return m_Initialized; }

 private:
  friend class IArchitecture;
  bool m_Initialized = false;
};

/// Holds persisted data; initialised before every system.
class IModel : public IInitializable {};

/// Holds behaviour that outlives a scene; initialised after every model.
class ISystem : public IInitializable {};

class ICommand : public IBelongToArchitecture {
 public:
  virtual void Execute() = 0;
};

class IArchitecture {
 public:
  virtual ~IArchitecture() = default;

  template <class U>
  void RegisterUtility(std::unique_ptr<U> u) {
    u->SetArchitecture(this);
    void* typed = u.get();
    Add(std::type_index(typeid(U)), Kind::Utility, typed, std::move(u));
  }
  template <class M>
    requires std::is_base_of_v<IModel, M>
  void RegisterModel(std::unique_ptr<M> m) {
    m->SetArchitecture(this);
    M* raw = m.get();
    Add(std::type_index(typeid(M)), Kind::Model, raw, std::move(m));
    if (m_Initialized) InitEntry(*raw);
  }
  template <class S>
    requires std::is_base_of_v<ISystem, S>
  void RegisterSystem(std::unique_ptr<S> s) {
    s->SetArchitecture(this);
    S* raw = s.get();
    Add(std::type_index(typeid(S)), Kind::System, raw, std::move(s));
    if (m_Initialized) InitEntry(*raw);
  }

  template <class T>
  T& Get() const {
    auto* p = Find(std::type_index(typeid(T)));
    if (!p) throw std::logic_error(std::string("nothing of type ") + typeid(T).name() + " is registered in the container");
    return *static_cast<T*>(p);
  }
  template <class T>
  T* TryGet() const {
    return static_cast<T*>(Find(std::type_index(typeid(T))));
  }
  template <class M>
  M& GetModel() const { return Get<M>(); }
  template <class S>
  S& GetSystem() const { return Get<S>(); }
  template <class U>
  U& GetUtility() const { return Get<U>(); }

  /// Executes the command at once; its effect is complete when this returns.
  template <class C>
  void SendCommand(C&& cmd) {
    cmd.SetArchitecture(this);
    cmd.Execute();
  }
  template <class C>
  void SendCommand() {
    C cmd;
    SendCommand(cmd);
  }

  EventBus& Events() { return m_Events; }
  template <class E>
  void SendEvent(const E& e) { m_Events.Send(e); }
  template <class E>
  void SendEvent() { m_Events.Send(E{}); }
  template <class E>
  Unregistration RegisterEvent(std::function<void(const E&)> fn) { return m_Events.Register<E>(std::move(fn)); }

  bool Initialized() const { return m_Initialized; }
  /// Registration order of everything held (tests).
  std::vector<std::type_index> RegistrationOrder() const;

 protected:
  /// Registers the container's entries; called once, on first use.
  virtual void Init() = 0;
  void InitAll();

 private:
  enum class Kind { Utility, Model, System };
  struct Entry {
    std::type_index type;
    Kind kind;
    void* typed;  // the object as its registered type
    std::unique_ptr<IBelongToArchitecture> object;
  };
  void Add(std::type_index type, Kind kind, void* typed, std::unique_ptr<IBelongToArchitecture> obj);
  void* Find(std::type_index type) const;
  static void InitEntry(IInitializable& e) {
    e.m_Initialized = true;
    e.Init();
  }

  std::vector<Entry> m_Entries;
  EventBus m_Events;
  bool m_Initialized = false;
};

/// The container type instantiated on itself: `class GameProj : public Architecture<GameProj>`.
template <class T>
class Architecture : public IArchitecture {
 public:
  /// The one instance, created and started on first use. When starting it throws (an
  /// entry's Init failed), that exception reaches the caller, the half-built container is
  /// dropped, and every later call rethrows the same failure rather than hand it out.
  static T& Interface() {
    if (s_Failure) std::rethrow_exception(s_Failure);
    if (!s_Instance) {
      static const ResetHook reset([] { ResetInstance(); });
      try {
        s_Instance = new T();
        // Set before starting: an entry's Init may reach the container it belongs to.
        s_Instance->InitAll();
      } catch (...) {
        s_Failure = std::current_exception();
        delete s_Instance;
        s_Instance = nullptr;
        throw;
      }
    }
    return *s_Instance;
  }
  /// True once the container started (and has not been reset).
  static bool Exists() { return s_Instance != nullptr; }
  /// Forgets the instance and any failure to start (tests start each case afresh).
  static void ResetInstance() {
    delete s_Instance;
    s_Instance = nullptr;
    s_Failure = nullptr;
  }

 private:
  static inline T* s_Instance = nullptr;
  static inline std::exception_ptr s_Failure;
};

template <class M>
M& IBelongToArchitecture::GetModel() const { return GetArchitecture().template GetModel<M>(); }
template <class S>
S& IBelongToArchitecture::GetSystem() const { return GetArchitecture().template GetSystem<S>(); }
template <class U>
U& IBelongToArchitecture::GetUtility() const { return GetArchitecture().template GetUtility<U>(); }
template <class E>
void IBelongToArchitecture::SendEvent(const E& e) const { GetArchitecture().SendEvent(e); }
template <class C>
void IBelongToArchitecture::SendCommand(C&& cmd) const { GetArchitecture().SendCommand(std::forward<C>(cmd)); }

}  // namespace engine
