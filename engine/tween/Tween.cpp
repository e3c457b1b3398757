/*
 * Builds tween cores, registers them with the TweenModule and steers them through shared handles.
 * The factories choose a ValueTween or a FunctionTween, set its duration and pass it through
 * Start, so it is already registered when the chained setters run. Setters and controls write to
 * the shared core, so copies of a handle see the same change, and on an empty handle they do
 * nothing.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/FunctionTween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

Tween Tween::Start(std::shared_ptr<TweenCore> core) {
  // Checked here because the factories that take a duration all come through Start; a negative one
  // becomes 0 before the module sees the core.
  if (core->duration < 0.0f) {
    Log::Warning(fmt::format("tween: negative duration {} s; using 0", core->duration));
    core->duration = 0.0f;
  }
  TweenModule::Get().Add(core);
  return Tween(std::move(core));
}

namespace {
template <class T, class G, class S>
std::shared_ptr<TweenCore> MakeValue(G getter, S setter, T end, float duration) {
  // The setter is wrapped so that an empty one is skipped when the tween applies a value.
  auto core = std::make_shared<ValueTween<T>>(std::function<T()>(std::move(getter)),
                                              [s = std::move(setter)](const T& v) { if (s) s(v); }, end);
  core->duration = duration;
  return core;
}
}  // namespace

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Start(MakeValue<float>(std::move(getter), std::move(setter), end, duration));
}
Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
  return Start(MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration));
}
Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
  return Start(MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration));
}
Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return Start(MakeValue<Color>(std::move(getter), std::move(setter), end, duration));
}

Tween Tween::Custom(std::function<void()> begin, std::function<void(float)> apply, float duration) {
  auto core = std::make_shared<FunctionTween>(std::move(begin), std::move(apply));
  core->duration = duration;
  return Start(core);
}

// The Transform shortcuts capture a raw pointer: the tween targets the Transform, so it is
// swept (never applied) once the object is gone.
Tween Tween::LocalMove(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return To([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end, duration).SetTarget(t);
}

Tween Tween::LocalMoveAxis(Transform& t, int axis, float end, float duration) {
  Transform* p = &t;
  if (axis < 0 || axis > 2) {
    Log::Warning(fmt::format("tween: LocalMoveAxis on \"{}\" with axis {} (0, 1 or 2); moving y", t.GetGameObject().Name(), axis));
    axis = 1;
  }
  auto get = [p, axis] {
    const Vector3& v = p->LocalPosition();
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
  };
  auto set = [p, axis](float f) {
    // The whole position is read afresh at each step and one component replaced, so tweens on
    // different axes of the same Transform can run together.
    Vector3 v = p->LocalPosition();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = f;
    p->SetLocalPosition(v);
  };
  return To(get, set, end, duration).SetTarget(t);
}

Tween Tween::Scale(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return To([p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration).SetTarget(t);
}

Tween Tween::RotateBy(Transform& t, Vector3 eulerDegrees, float duration) {
  Transform* p = &t;
  // Shared by both functions: the first stores the rotation found when the tween begins, the
  // second builds on it. Scaling the angles keeps large turns whole: 360 degrees at k = 0.5 is
  // 180, where blending between two rotations would see no turn at all. Multiplying on the right
  // turns about the object's own axes.
  auto start = std::make_shared<Quaternion>();
  return Custom([p, start] { *start = p->LocalRotation(); },
                [p, start, eulerDegrees](float k) { p->SetLocalRotation(*start * Quaternion::Euler(eulerDegrees * k)); }, duration)
      .SetTarget(t);
}

// FunctionTween skips both empty functions, so only the time passes.
Tween Tween::Interval(float seconds) { return Custom(nullptr, nullptr, seconds); }

Tween& Tween::SetEase(Ease ease) {
  if (m_Core) m_Core->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (m_Core) m_Core->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
  if (m_Core) m_Core->realTime = realTime;
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  // A sequence is recognised by its core, so the check also holds when it is reached through a
  // plain Tween handle.
  if (m_Core && dynamic_cast<SequenceCore*>(m_Core.get())) {
    Log::Warning(fmt::format("tween: SetLoops({}) on a sequence; sequences play once (loop their steps instead)", count));
    return *this;
  }
  if (m_Core) {
    // A count of 0 is taken as one play. Negative counts are stored as they are, and
    // SequenceCore::Add turns them into 1 for a step.
    m_Core->loops = count == 0 ? 1 : count;
    m_Core->loopType = type;
  }
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (m_Core) m_Core->relative = relative;
  return *this;
}
Tween& Tween::SetTarget(const Object& target) {
  if (m_Core) m_Core->target = target.Life();
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  // Handlers add up instead of replacing each other; an empty one is dropped here so that it is
  // never called.
  if (m_Core && fn) m_Core->onComplete.push_back(std::move(fn));
  return *this;
}

void Tween::Kill(bool complete) {
  if (!m_Core) return;
  // Completion comes before the flag. Since the flag is set in both cases, Restart leaves the
  // tween alone afterwards.
  if (complete) m_Core->CompleteNow();
  m_Core->killed = true;
}
void Tween::Pause() {
  if (m_Core) m_Core->paused = true;
}
void Tween::Play() {
  if (!m_Core) return;
  m_Core->paused = false;
  // A prepared sequence, or a tween the module let go of when it completed and that has
  // been rewound since, is driven again from this frame.
  if (!m_Core->scheduled && !m_Core->nested && m_Core->IsActive()) TweenModule::Get().Add(m_Core);
}

void Tween::Restart() {
  if (!m_Core || m_Core->killed) return;
  if (m_Core->nested) {
    Log::Warning("tween: Restart of a step inside a sequence; restart the sequence instead");
    return;
  }
  // Rewinding must come first: Play adds only an active core, and a completed one is not active
  // until it is rewound.
  m_Core->Rewind();
  Play();
}

WaitUntil Tween::WaitForCompletion() const {
  // The lambda captures nothing and gets the core as the wait's subject, which IsDue passes to it.
  // The subject shares ownership, so the core outlives the handle while a routine waits. An empty
  // handle counts as finished.
  return WaitUntil([](const void* core) { return !core || !static_cast<const TweenCore*>(core)->IsActive(); },
                   std::shared_ptr<const void>(m_Core));
}

}  // namespace engine
