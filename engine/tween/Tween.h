#pragma once
// Tween: a handle to a value that moves over time. Build one with To (any getter and
// setter: a material's colour, a light's intensity) or a Transform shortcut, then set its
// ease, delay, clock and handlers in a chain:
//
//   Tween::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//
// The TweenModule advances every tween after LateUpdate, by the frame's game time or,
// with SetUpdate(true), by its real time (so it plays while the game is paused). A tween
// begins counting in the frame it is made. A tween with a target (the shortcuts target the
// Transform they move) dies silently with its target's object. Handles are cheap to copy;
// a handle to a finished or killed tween stays valid and reads as inactive.
#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/time/Routine.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Object;
class Transform;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : m_Core(std::move(core)) {}

  // ---- making tweens (each one starts at once on the running engine)
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  /// `begin` runs when the delay is over; `apply` gets the eased progress each frame.
  static Tween Custom(std::function<void()> begin, std::function<void(float)> apply, float duration);
  /// Local position to `end` (parent space).
  static Tween LocalMove(Transform& t, Vector3 end, float duration);
  /// One axis (0 x, 1 y, 2 z) of the local position to `end`.
  static Tween LocalMoveAxis(Transform& t, int axis, float end, float duration);
  static Tween Scale(Transform& t, Vector3 end, float duration);
  /// Turns by Euler angles in degrees about the object's own axes, added to its rotation.
  static Tween RotateBy(Transform& t, Vector3 eulerDegrees, float duration);
  /// Waits `seconds` and completes (a timer that can join sequences and be awaited).
  static Tween Interval(float seconds);

  // ---- settings (before the tween begins, and before it is added to a sequence, which
  // reads its length then; they return the handle for chaining)
  Tween& SetEase(Ease ease);
  /// Seconds before the tween begins, on the tween's clock.
  Tween& SetDelay(float seconds);
  /// True: advance by real time, ignoring the time scale.
  Tween& SetUpdate(bool realTime);
  /// Plays `count` loops (-1: forever), restarting or going back and forth.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Dies (without completing) when `target`'s object is destroyed.
  Tween& SetTarget(const Object& target);
  /// Adds a handler run once when the tween completes (not when it is killed).
  Tween& OnComplete(std::function<void()> fn);

  // ---- control
  /// Stops the tween; with `complete` it first jumps to its end and runs its handlers.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  /// Goes on after a Pause; a prepared sequence (Sequence::Prepare) starts playing.
  void Play();
  /// Back to its start and playing again: a completed tween or sequence plays once more,
  /// from wherever its values are now (a killed one stays killed). Steps inside a
  /// sequence are restarted with their sequence.
  void Restart();

  bool IsValid() const { return m_Core != nullptr; }
  /// Neither completed nor killed.
  bool IsActive() const { return m_Core && m_Core->IsActive(); }
  bool IsComplete() const { return m_Core && m_Core->completed; }
  /// Delay plus all loops, seconds.
  float Duration() const { return m_Core ? m_Core->TotalDuration() : 0.0f; }
  /// Seconds counted so far, delay included.
  float Elapsed() const { return m_Core ? m_Core->elapsed : 0.0f; }
  /// For routines: `co_await tween.WaitForCompletion();` goes on once the tween is no
  /// longer active (completed, or killed). Waiting allocates nothing.
  WaitUntil WaitForCompletion() const;

  const std::shared_ptr<TweenCore>& Core() const { return m_Core; }

 protected:
  static Tween Start(std::shared_ptr<TweenCore> core);
  std::shared_ptr<TweenCore> m_Core;
};

}  // namespace engine
