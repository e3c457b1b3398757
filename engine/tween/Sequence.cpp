/*
 * Builds a timeline by turning each call into a start time for SequenceCore. Append uses the
 * current end, Join the start of the last placed item, and Insert a given time raised to at least
 * 0. Accept screens the tweens first; a refused one is logged and leaves the timeline as it was,
 * so chains go on.
 */
#include "engine/tween/Sequence.h"

#include "engine/io/Log.h"
#include "engine/tween/FunctionTween.h"

namespace engine {

Sequence Sequence::Create() {
  Sequence s;
  s.m_Core = Start(std::make_shared<SequenceCore>()).Core();
  return s;
}

Sequence Sequence::Prepare() {
  Sequence s;
  s.m_Core = std::make_shared<SequenceCore>();
  // Not handed to the TweenModule here; Play clears the flag and adds it.
  s.m_Core->paused = true;
  return s;
}

SequenceCore* Sequence::Seq() const { return static_cast<SequenceCore*>(m_Core.get()); }

bool Sequence::Accept(const Tween& t, const char* what) const {
  if (!m_Core) {
    Log::Warning(fmt::format("tween: {} on an empty Sequence handle (use Sequence::Create()); ignored", what));
    return false;
  }
  if (!t.IsValid() || t.Core() == m_Core) {
    Log::Warning(fmt::format("tween: {} of an empty handle or of the sequence itself; ignored", what));
    return false;
  }
  // A step has one driver: a second sequence would move the same core to conflicting times.
  if (t.Core()->nested) {
    Log::Warning(fmt::format("tween: {} of a tween that is already in a sequence; ignored", what));
    return false;
  }
  if (m_Core->started)
    Log::Warning(fmt::format("tween: {} on a sequence that has already begun; the step joins its running timeline", what));
  return true;
}

Sequence& Sequence::Append(const Tween& t) {
  if (Accept(t, "Append")) Seq()->Add(t.Core(), Seq()->TimelineEnd());
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (Accept(t, "Join")) Seq()->Add(t.Core(), Seq()->LastStart());
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& t) {
  if (Accept(t, "Insert")) Seq()->Add(t.Core(), time > 0.0f ? time : 0.0f);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // This also moves LastStart to the new end: after a 1 second interval on a 2 second timeline, a
  // Join starts at 3.
  if (m_Core) Seq()->ExtendTo(Seq()->TimelineEnd() + (seconds > 0.0f ? seconds : 0.0f));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(m_Core ? Seq()->TimelineEnd() : 0.0f, std::move(fn)); }

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  if (!m_Core) return *this;
  // The callback is the begin function of a tween whose apply is empty, so it fires when that step
  // begins.
  auto core = std::make_shared<FunctionTween>(std::move(fn), nullptr);
  float end = Seq()->TimelineEnd();
  Seq()->Add(core, time > 0.0f ? time : 0.0f);
  // A callback takes no room: the next Append goes where it would have gone anyway.
  Seq()->ExtendTo(end);
  return *this;
}

}  // namespace engine
