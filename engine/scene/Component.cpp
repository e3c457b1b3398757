/*
 * Forwards a component's requests to its GameObject, to SceneTree for enabling, and to the current
 * engine's routine scheduler. Coroutines and timers share that scheduler: Invoke and
 * InvokeRepeating wrap their callback in TimerRoutine and start it with a flag that CancelInvoke
 * also passes. The plain forwarders dereference the owning object, so they need an attached
 * component.
 */
#include "engine/scene/Component.h"

#include <typeinfo>
#include <typeindex>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneTree.h"

namespace engine {

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

const std::string& Component::Name() const { return m_GameObject->Name(); }

bool Component::CompareTag(std::string_view tag) const { return m_GameObject->CompareTag(tag); }

std::string Component::TypeName() const {
  // typeid on a polymorphic object gives the most derived type, so this base method finds the name
  // of the actual component.
  std::string name = ComponentRegistry::NameOf(std::type_index(typeid(*this)));
  return name.empty() ? typeid(*this).name() : name;
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject && m_GameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) { SceneTree::SetEnabled(*this, enabled); }

RoutineId Component::StartCoroutine(Routine routine) {
  // Only the object's state counts here: a disabled component on an active object can still start
  // routines. On refusal the routine is dropped and 0 is returned.
  if (!m_GameObject || !m_GameObject->ActiveInHierarchy()) return 0;  // inactive objects run no routines
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { Engine::Current().Routines().Stop(id); }

void Component::StopAllCoroutines() { Engine::Current().Routines().StopAll(*this); }

namespace {
// Calls follow the schedule (start + delay + k * repeat), not the frames they landed
// in, so repeating timers do not drift late.
Routine TimerRoutine(std::function<void()> fn, float delay, float repeat) {
  const Clock* clock = Clock::Current();
  // With time 10, delay 2 and repeat 0.5, calls fall due at 12, 12.5 and 13. If the first lands at
  // 12.3, the second is still due at 12.5.
  double due = clock->Time() + delay;
  // The tolerance absorbs rounding in the summed times, which could otherwise cost an extra frame.
  // Capturing due by reference works because it lives in the coroutine frame across the wait.
  co_await WaitUntil([clock, &due] { return clock->Time() + 1e-9 >= due; });
  for (;;) {
    fn();
    if (repeat < 0.0f) co_return;
    if (repeat > 0.0f) {
      due += repeat;
      co_await WaitUntil([clock, &due] { return clock->Time() + 1e-9 >= due; });
    } else {
      // A repeat of zero means once per frame; without this wait the loop would never give control
      // back.
      co_await NextFrame();
    }
  }
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  if (!m_GameObject || !m_GameObject->ActiveInHierarchy()) return;
  Engine::Current().Routines().Start(*this, TimerRoutine(std::move(fn), delaySeconds, -1.0f), true);
}

void Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
  if (!m_GameObject || !m_GameObject->ActiveInHierarchy()) return;
  // A negative repeat is raised to 0, since TimerRoutine reads a negative value as "run once".
  Engine::Current().Routines().Start(*this, TimerRoutine(std::move(fn), delaySeconds, repeatSeconds < 0 ? 0 : repeatSeconds), true);
}

void Component::CancelInvoke() { Engine::Current().Routines().StopAll(*this, true); }

bool Component::IsInvoking() const { return Engine::Current().Routines().HasTimers(*this); }

}  // namespace engine
