/*
 * Drives coroutines frame by frame. Each wait writes into the routine's promise what it waits for
 * and the frame it began in; Tick compares that record with the clock and resumes the routines
 * that are due. Start runs a routine to its first wait before giving it an entry, so one that ends
 * there never joins the list. Stop and StopAll mark entries dead, and Sweep destroys their frames,
 * held back until the walk is over if one is under way.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Without a current clock the stamp is 0, so such a wait can end from frame 1 on.
uint64_t CurrentFrame() {
  Clock* c = Clock::Current();
  return c ? c->FrameCount() : 0;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::Frame;
  w.frame = CurrentFrame();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::GameTime;
  w.frame = CurrentFrame();
  // An absolute time on the game clock: 0.5 seconds asked for at 12.0 gives 12.5. Zero or negative
  // seconds still cost a frame, because IsDue checks the frame stamp first.
  w.until = (Clock::Current() ? Clock::Current()->Time() : 0.0) + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::RealTime;
  w.frame = CurrentFrame();
  w.until = (Clock::Current() ? Clock::Current()->UnscaledTime() : 0.0) + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::Condition;
  w.frame = CurrentFrame();
  w.condition = std::move(condition);
  w.test = test;
  w.subject = std::move(subject);
}

void WaitWhile::await_suspend(Routine::Handle h) {
  auto& w = h.promise().wait;
  w = {};
  w.kind = WaitKind::Condition;
  w.frame = CurrentFrame();
  w.condition = [c = std::move(condition)] { return !c(); };
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineScheduler* s = RoutineScheduler::Current();
  assert(s && "routines need a running engine");
  auto* owner = static_cast<Component*>(parent.promise().owner);
  // The status is shared because the child's frame may already be destroyed when Start returns;
  // the parent reads the outcome from here, not from the child's promise.
  if (!child.promise().status) child.promise().status = std::make_shared<RoutineStatus>();
  auto status = child.promise().status;
  s->Start(*owner, Routine(child), false);
  child = nullptr;
  if (status->done) return false;  // ended at once: go on without a frame's delay
  auto& w = parent.promise().wait;
  w = {};
  w.kind = WaitKind::Child;
  w.frame = CurrentFrame();
  w.child = std::move(status);
  return true;
}

// Room for the routines of a busy level from the start, so that the list does not grow
// (and allocate) in the middle of play.
RoutineScheduler::RoutineScheduler() { m_Entries.reserve(256); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

bool RoutineScheduler::ResumeOnce(Routine::Handle h) {
  h.resume();
  if (h.promise().error) {
    auto err = h.promise().error;
    h.promise().error = nullptr;
    h.promise().MarkDone();
    std::rethrow_exception(err);
  }
  if (h.done()) {
    h.promise().MarkDone();
    return true;
  }
  return false;
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, bool isTimer) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  // Set before the first resume, since a child awaited during that run takes its owner from this
  // promise.
  h.promise().owner = &owner;
  RoutineId id = m_NextId++;
  bool ended = false;
  try {
    ended = ResumeOnce(h);
  } catch (...) {
    h.destroy();
    throw;
  }
  if (ended) {
    h.destroy();
    return id;
  }
  // Added only after the first run, so a child started during that run sits ahead of its parent.
  // When that child ends in a walk, the parent can go on in the same walk.
  m_Entries.push_back({h, &owner, id, isTimer, false});
  return id;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : m_Entries)
    if (e.id == id && !e.dead) {
      e.dead = true;
      e.handle.promise().MarkDone();
    }
  // During a walk the sweep must wait: it would shift the indices Tick is using and could destroy
  // the frame of the very routine that called Stop.
  if (!m_Walking) Sweep();
}

void RoutineScheduler::StopAll(const Component& owner, bool timersOnly) {
  for (auto& e : m_Entries)
    if (e.owner == &owner && !e.dead && (!timersOnly || e.isTimer)) {
      e.dead = true;
      e.handle.promise().MarkDone();
    }
  if (!m_Walking) Sweep();
}

bool RoutineScheduler::HasTimers(const Component& owner) const {
  return std::any_of(m_Entries.begin(), m_Entries.end(),
                     [&](const Entry& e) { return e.owner == &owner && e.isTimer && !e.dead; });
}

bool RoutineScheduler::IsDue(const Entry& e, const Clock& clock) const {
  const RoutineWait& w = e.handle.promise().wait;
  // A wait begun in frame 10 is not looked at before frame 11, even if its time is already up.
  if (clock.FrameCount() <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::Start:
    case WaitKind::Frame:
      return true;
    case WaitKind::GameTime:
      // The small slack keeps rounding in the summed times from costing an extra frame.
      return clock.Time() + 1e-9 >= w.until;
    case WaitKind::RealTime:
      return clock.UnscaledTime() + 1e-9 >= w.until;
    case WaitKind::Condition:
      if (w.test) return w.test(w.subject.get());
      return !w.condition || w.condition();
    case WaitKind::Child:
      return !w.child || w.child->done;
  }
  return true;
}

void RoutineScheduler::Tick(const Clock& clock, const std::function<bool(Component&)>& runnable,
                            const std::function<void(Component&, std::exception_ptr)>& onError) {
  m_Walking = true;
  const size_t count = m_Entries.size();  // routines started during the walk wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    // Index, not reference: starting a routine during the walk may grow the vector.
    if (m_Entries[i].dead) continue;
    Component& owner = *m_Entries[i].owner;
    // A routine whose owner may not run is ended, not paused. The entry holds a plain pointer, so
    // the component must still exist here.
    if (!runnable(owner)) {
      m_Entries[i].dead = true;
      m_Entries[i].handle.promise().MarkDone();
      continue;
    }
    bool due = false;
    try {
      due = IsDue(m_Entries[i], clock);
    } catch (...) {
      m_Entries[i].dead = true;
      onError(owner, std::current_exception());
      continue;
    }
    if (!due) continue;
    try {
      // The entry is looked up again after the call, because the resumed routine may have grown
      // the vector.
      if (ResumeOnce(m_Entries[i].handle)) m_Entries[i].dead = true;
    } catch (...) {
      m_Entries[i].dead = true;
      onError(owner, std::current_exception());
    }
  }
  m_Walking = false;
  Sweep();
}

void RoutineScheduler::Sweep() {
  // Entries hold bare handles, so the frame is destroyed here by hand. remove_if keeps the
  // survivors in order, and with them the order of resumption.
  auto it = std::remove_if(m_Entries.begin(), m_Entries.end(), [](Entry& e) {
    if (!e.dead) return false;
    e.handle.destroy();
    return true;
  });
  m_Entries.erase(it, m_Entries.end());
}

void RoutineScheduler::Clear() {
  for (auto& e : m_Entries) {
    e.handle.promise().MarkDone();
    e.handle.destroy();
  }
  m_Entries.clear();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace engine
