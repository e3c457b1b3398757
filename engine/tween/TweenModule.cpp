/*
 * Keeps the list of running tweens and moves each one on once a frame, by game or real time as the
 * tween asks. Tweens added during the walk wait in a second list, so the walked vector does not
 * grow under the loop, and are merged after the sweep. Killing only sets a flag here; the entry
 * itself leaves at the next sweep.
 */
#include "engine/tween/TweenModule.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/Object.h"

namespace engine {

TweenModule& TweenModule::Get() { return Engine::Current().GetModule<TweenModule>(); }

void TweenModule::Add(std::shared_ptr<TweenCore> t) {
  t->scheduled = true;
  (m_Updating ? m_Added : m_Tweens).push_back(std::move(t));
}

void TweenModule::OnLateUpdate() {
  const Clock& clock = Engine::Current().GetClock();
  const float gameDt = clock.DeltaTime(), realDt = clock.UnscaledDeltaTime();
  m_Updating = true;
  for (size_t i = 0; i < m_Tweens.size(); ++i) {
    TweenCore& t = *m_Tweens[i];
    if (t.nested || !t.IsActive()) continue;
    if (t.TargetGone()) {
      t.killed = true;
      continue;
    }
    if (t.paused) continue;
    t.GoTo(t.elapsed + (t.realTime ? realDt : gameDt));
  }
  m_Updating = false;
  // A paused tween survives the sweep, because pausing does not make it inactive. Clearing
  // scheduled records that the module has let go of the tween.
  std::erase_if(m_Tweens, [](const std::shared_ptr<TweenCore>& t) {
    const bool drop = t->nested || !t->IsActive() || t->TargetGone();
    if (drop) t->scheduled = false;
    return drop;
  });
  for (auto& t : m_Added) m_Tweens.push_back(std::move(t));
  m_Added.clear();
}

int TweenModule::KillTweensOf(const Object& target, bool complete) {
  int n = 0;
  for (auto* list : {&m_Tweens, &m_Added})
    for (auto& t : *list)
      if (t->target == target.Life() && t->IsActive() && !t->nested) {
        if (complete) t->CompleteNow();
        t->killed = true;
        ++n;
      }
  return n;
}

int TweenModule::ActiveCount() const {
  int n = 0;
  for (auto* list : {&m_Tweens, &m_Added})
    for (auto& t : *list)
      if (!t->nested && t->IsActive() && !t->TargetGone()) ++n;
  return n;
}

}  // namespace engine
