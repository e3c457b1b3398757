#pragma once
// Sequence: tweens on one timeline. Append puts a tween after everything so far, Join
// runs it together with the previous one, Insert places it at a time; intervals and
// callbacks take places too. The steps' own delays and eases still apply. A tween given
// to a sequence is driven by it from then on (control the sequence, not the step).
//
//   auto seq = Sequence::Create();
//   seq.Append(fadeIn).Join(scaleUp).Append(settle).SetUpdate(true);
//   co_await seq.WaitForCompletion();
#include <functional>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence() = default;
  /// A new, empty sequence started on the running engine.
  static Sequence Create();
  /// A new, empty sequence that waits for Play() (or Restart()): build it ahead, when a
  /// level loads, and starting it later makes nothing. Until it is first played the
  /// TweenModule does not know it (KillTweensOf does not reach it; its target's end does).
  static Sequence Prepare();

  Sequence& Append(const Tween& t);
  Sequence& Join(const Tween& t);
  /// Places `t` at `time` seconds of the timeline.
  Sequence& Insert(float time, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);

 private:
  SequenceCore* Seq() const;
  bool Accept(const Tween& t, const char* what) const;
};

}  // namespace engine
