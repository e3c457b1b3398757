#include "engine/tween/TweenCore.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Frame times add up in floats; a tween due at 1.0 s must end on the frame that reaches it.
constexpr float kEndSlack = 1e-4f;
}  // namespace

bool TweenCore::Advance(float time, float& local) {
  if (TargetGone()) killed = true;
  if (!IsActive()) return false;
  elapsed = time;
  local = time - delay;
  return local >= 0.0f;
}

void TweenCore::GoTo(float time) {
  float local = 0.0f;
  if (!Advance(time, local)) return;
  if (!started) {
    started = true;
    Begin();
    if (!IsActive()) return;
  }
  const bool forever = loops < 0;
  const int loopCount = loops > 0 ? loops : 1;
  const float total = duration * static_cast<float>(loopCount);
  const bool done = !forever && local >= total - kEndSlack;
  float progress = 1.0f;
  int loopIndex = loopCount - 1;
  if (!done && duration > 0.0f) {
    loopIndex = static_cast<int>(std::floor(local / duration));
    progress = (local - static_cast<float>(loopIndex) * duration) / duration;
  }
  if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) progress = 1.0f - progress;
  Apply(Easing::Evaluate(ease, progress));
  if (done) Finish();
}

void TweenCore::Finish() {
  completed = true;
  // The list is read by index: a handler may add another (OnComplete chains).
  for (size_t i = 0; i < onComplete.size(); ++i) {
    auto fn = onComplete[i];
    if (!fn) continue;
    if (Engine::HasCurrent())
      Engine::Current().Guard(nullptr, fn);
    else
      fn();
  }
}

void TweenCore::Rewind() {
  elapsed = 0.0f;
  started = false;
  completed = false;
}

void TweenCore::CompleteNow() {
  if (!IsActive()) return;
  if (loops < 0) loops = 1;  // a tween looping forever completes at the end of its current loop count of one
  GoTo(TotalDuration() + 1.0f);
}

}  // namespace engine
