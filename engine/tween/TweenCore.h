#pragma once
// The state of one running tween or sequence, shared between the TweenModule that drives
// it, the handles the game keeps and the sequence that may hold it. Time is counted from
// the tween's creation (or, inside a sequence, from its place there): first the delay,
// then the loops. Start values are read when the delay is over, not when the tween is
// built, so a step of a sequence starts from wherever the earlier steps left things.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

enum class LoopType { Restart = 0, Yoyo = 1 };

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0.0f;  // seconds of one loop
  float delay = 0.0f;     // seconds before the first loop
  Ease ease = Easing::kDefault;
  bool realTime = false;  // counts real time instead of game time
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  bool relative = false;  // the end value is an offset from the start value
  std::shared_ptr<LifeToken> target;  // dies with this object, when set
  std::vector<std::function<void()>> onComplete;

  // State.
  float elapsed = 0.0f;
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;
  bool nested = false;     // owned by a sequence, which drives it
  bool scheduled = false;  // in the TweenModule's list (set and cleared by the module)

  /// Neither completed nor killed, and its target (if any) still alive.
  bool IsActive() const { return !killed && !completed && !TargetGone(); }
  bool TargetGone() const { return target && !target->alive; }
  /// Delay plus all loops, seconds; infinite loops count once.
  virtual float TotalDuration() const { return delay + duration * static_cast<float>(loops > 0 ? loops : 1); }
  /// Moves to `time` seconds after the tween's start (its delay included) and applies it.
  virtual void GoTo(float time);
  /// Runs to the end at once: end values, then the completion handlers.
  void CompleteNow();
  /// Back to before its start (a sequence takes its steps back too); a killed tween stays
  /// killed. Values stay where they are: the start values are read again when it begins.
  virtual void Rewind();

 protected:
  /// Reads start values (the delay is over).
  virtual void Begin() {}
  /// Applies eased progress (0..1, may overshoot).
  virtual void Apply(float /*eased*/) {}
  void Finish();
  /// The start every GoTo shares: records `time` and gives the time past the delay;
  /// false when the tween is over (a tween whose target is gone counts as killed) or
  /// still inside its delay.
  bool Advance(float time, float& local);
};

}  // namespace engine
