#pragma once
// Base of every screen. A panel is one template ("UI/" + its class name) whose root
// carries the panel component; the panel manager creates it, the panel fades in, and
// hiding fades it out and destroys it. Fades run on real time, so they complete while
// the game clock stands still (pause menu, revival offer, end-of-game banner).
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameProj.h"
#include "engine/ui/CanvasGroup.h"

namespace Quillmarch::UI {

class BasePanel : public engine::Component {
 public:
  using Callback = std::function<void()>;

  /// The run's container: panels read models and systems and send commands through it.
  GameProj& GetArchitecture() const { return GameProj::Interface(); }
  template <class M>
  M& GetModel() const { return GetArchitecture().GetModel<M>(); }
  template <class S>
  S& GetSystem() const { return GetArchitecture().GetSystem<S>(); }
  template <class C>
  void SendCommand(C&& cmd) const { GetArchitecture().SendCommand(std::forward<C>(cmd)); }

  /// Fetches or adds the group opacity, then runs Init.
  void Awake() override;
  void Start() override {}

  /// The panel's own set-up: child widgets by path, models, handlers.
  virtual void Init() {}
  /// Makes the panel visible and fades it in; `callback` runs once the opacity is exactly 1.
  virtual void ShowPanel(Callback callback = {});
  /// Fades the panel out from full opacity and destroys it; `callBack` runs just before.
  virtual void HidePanel(Callback callBack = {});

  /// The panel's opacity, 0..1 over the whole subtree.
  float Alpha() const;
  /// Opacity units per second of real time (a full fade takes 0.1 s).
  float AlphaSpeed() const { return m_AlphaSpeed; }

 protected:
  engine::Routine FadeIn(Callback callback);
  engine::Routine FadeOut(Callback callback);

  engine::Ref<engine::CanvasGroup> m_canvasGroup;
  float m_AlphaSpeed = 10.0f;

 private:
  void SetAlpha(float a);
  void StopFade();

  engine::RoutineId m_Fade = 0;  // the running fade; the two never run at once
  Callback m_HideCallback;       // the callback of the hide whose fade-out is running
};

}  // namespace Quillmarch::UI
