#pragma once
// Runs every live routine of the engine. Entries are resumed in the order they were
// started; stopped entries are marked and swept after the walk, never erased during it.
#include <functional>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine until its first wait; schedules it unless it has already ended.
  RoutineId Start(Component& owner, Routine routine, bool isTimer = false);
  void Stop(RoutineId id);
  void StopAll(const Component& owner, bool timersOnly = false);
  bool HasTimers(const Component& owner) const;
  /// Resumes due routines. `runnable` says whether an owner may still run (alive and active).
  void Tick(const Clock& clock, const std::function<bool(Component&)>& runnable,
            const std::function<void(Component&, std::exception_ptr)>& onError);
  void Clear();
  size_t Count() const;

  static RoutineScheduler* Current() { return s_Current; }
  static void SetCurrent(RoutineScheduler* s) { s_Current = s; }

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    RoutineId id;
    bool isTimer;
    bool dead;
  };
  bool IsDue(const Entry& e, const Clock& clock) const;
  void Sweep();
  // Resumes once and reports whether the routine ended (rethrows what it threw).
  static bool ResumeOnce(Routine::Handle h);

  std::vector<Entry> m_Entries;
  RoutineId m_NextId = 1;
  bool m_Walking = false;
  static inline RoutineScheduler* s_Current = nullptr;
  friend struct Routine::ChildAwaiter;
};

}  // namespace engine
