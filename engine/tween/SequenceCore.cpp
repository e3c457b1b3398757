#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine {

SequenceCore::SequenceCore() { ease = Ease::Linear; }

void SequenceCore::Add(std::shared_ptr<TweenCore> t, float at) {
  t->nested = true;
  // A looping step counts once on the timeline.
  if (t->loops < 0) t->loops = 1;
  duration = std::max(duration, at + t->TotalDuration());
  m_LastStart = at;
  m_Items.push_back({std::move(t), at});
}

void SequenceCore::ExtendTo(float end) {
  duration = std::max(duration, end);
  m_LastStart = end;
}

void SequenceCore::Rewind() {
  TweenCore::Rewind();
  for (Item& item : m_Items) item.tween->Rewind();
}

void SequenceCore::GoTo(float time) {
  float local = 0.0f;
  if (!Advance(time, local)) return;
  started = true;
  const bool done = local >= duration - 1e-4f;
  float t = done ? duration : local;
  if (ease != Ease::Linear && duration > 0.0f) t = duration * Easing::Evaluate(ease, t / duration);
  // Items in the order placed, so that steps sharing a frame apply in timeline order.
  for (size_t i = 0; i < m_Items.size(); ++i) {
    Item& item = m_Items[i];
    if (done)
      item.tween->GoTo(item.tween->TotalDuration() + 1.0f);
    else if (t >= item.at)
      item.tween->GoTo(t - item.at);
  }
  if (done) Finish();
}

}  // namespace engine
