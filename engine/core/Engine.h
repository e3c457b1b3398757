#pragma once
// The engine: clocks, scenes, routines, modules and the frame loop. One Engine is
// current at a time (the game's, or a test's); static helpers reach it through
// Engine::Current().
//
// Frame order of Tick(realDt):
//   1. clocks advance
//   2. Start for components that have not started
//   3. fixed steps (0.02 s, at most 8): FixedUpdate, then modules (physics step and events)
//   4. input (modules)
//   5. Update, then due routines and timers, then modules' after-update
//   6. LateUpdate, then modules' late update (tweens)
//   7. render (modules)
//   8. end of frame: pending destroys, scene-load completion
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/scene/Ref.h"
#include "engine/time/Clock.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class Component;
class GameObject;
class Object;
class SceneManager;

class Engine {
 public:
  // A frame runs enough fixed steps to cover the longest frame the clock lets through, so
  // the physics clock keeps up with the game clock on a slow device (timers, bots and
  // physics stay together) instead of dropping steps; with a very fine fixed step the
  // frame still stops at this many.
  static constexpr int kFixedStepsCeiling = 64;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent() { return s_Current != nullptr; }

  /// Runs one frame that took `realDt` seconds of real time.
  void Tick(float realDt);
  /// Ticks `frames` frames of `dt` each (tests and tools).
  void Run(int frames, float dt);

  Clock& GetClock() { return m_Clock; }
  SceneManager& Scenes() { return *m_Scenes; }
  RoutineScheduler& Routines() { return m_Routines; }

  /// The module of type T, created (default-constructed) on first use.
  template <class T>
  T& GetModule() {
    if (T* m = FindModule<T>()) return *m;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddModule(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* FindModule() const {
    // By the type's name address first: within one program a type has one type_info, so
    // this finds every module without the name compares that type_index's == falls back to
    // for each other type in the list (modules are looked up many times a frame).
    const char* name = typeid(T).name();
    for (auto& m : m_Modules)
      if (m.type.name() == name) return static_cast<T*>(m.module.get());
    for (auto& m : m_Modules)
      if (m.type == std::type_index(typeid(T))) return static_cast<T*>(m.module.get());
    return nullptr;
  }
  /// Installs a module under type T (a back end chosen by the front end, say).
  template <class T>
  void SetModule(std::unique_ptr<T> module) {
    RemoveModule(std::type_index(typeid(T)));
    AddModule(std::type_index(typeid(T)), std::move(module));
  }

  /// Asks the loop to stop after this frame (Application::Quit).
  void RequestQuit() { m_QuitRequested = true; }
  bool QuitRequested() const { return m_QuitRequested; }

  /// Runs `fn` for `context`; an exception that escapes is logged with the object and
  /// component and the frame goes on (or, when rethrowing is on, it propagates).
  void Guard(Component* context, const std::function<void()>& fn);
  void ReportException(Component* context, std::exception_ptr error);
  /// Tests turn this on so that an exception escaping a callback fails them.
  static void SetRethrowExceptions(bool rethrow) { s_Rethrow = rethrow; }
  static bool RethrowExceptions() { return s_Rethrow; }
  /// Exceptions logged (not rethrown) since the engine started.
  int EscapedExceptionCount() const { return m_EscapedExceptions; }

  /// Process-wide singletons register a reset here; ResetProcessState runs them (tests).
  static void AddResetHook(std::function<void()> hook);
  static void ResetProcessState();

  // ---- engine-internal bookkeeping (called by GameObject, Component, SceneManager)
  void OnComponentEnabled(Component& c);
  void OnComponentDisabled(Component& c);
  void QueueDestroy(Object& obj, float delaySeconds);
  /// Destroys now what is marked, then scene loads; also called at the end of each frame.
  void FlushDestroys();
  /// Sweeps `go` (or `c`) now; inside a walk this waits for the end of the frame instead.
  void DestroyImmediate(GameObject& go);
  void DestroyComponentImmediate(Component& c);
  /// Drops the update list's gaps (not while a walk runs).
  void CompactBehaviours();
  void NotifySceneLoaded(Scene& s);
  void NotifySceneUnloading(Scene& s);

 private:
  struct ModuleSlot {
    std::type_index type;
    std::unique_ptr<EngineModule> module;
  };
  void AddModule(std::type_index type, std::unique_ptr<EngineModule> module);
  void RemoveModule(std::type_index type);
  template <class F>
  void ForModules(F&& f);
  void RunStarts();
  template <class F>
  void ForBehaviours(uint8_t skip, F&& f);

  Clock m_Clock;
  RoutineScheduler m_Routines;
  std::unique_ptr<SceneManager> m_Scenes;
  std::vector<ModuleSlot> m_Modules;
  std::vector<Component*> m_Behaviours;  // enabled components in enable order; null = removed
  bool m_BehavioursDirty = false;
  std::vector<Ref<Component>> m_StartQueue;
  std::vector<Ref<Component>> m_Starting;  // the queue being started (RunStarts)
  struct PendingDestroy {
    Object* obj;
    std::shared_ptr<LifeToken> life;
    double at;  // game time
  };
  std::vector<PendingDestroy> m_PendingDestroys;
  std::vector<PendingDestroy> m_DueDestroys, m_LaterDestroys;  // FlushDestroys' scratch
  bool m_QuitRequested = false;
  int m_EscapedExceptions = 0;
  Clock* m_PrevClock = nullptr;
  RoutineScheduler* m_PrevScheduler = nullptr;
  Engine* m_Prev = nullptr;
  static inline Engine* s_Current = nullptr;
  static inline bool s_Rethrow = false;
};

}  // namespace engine
