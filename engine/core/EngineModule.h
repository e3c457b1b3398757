#pragma once
// An engine subsystem (physics, navigation, rendering, audio, input, UI, tweens) hooked
// into the frame loop. Modules are created on first use through Engine::GetModule<T>()
// and called in ascending Order(), then in creation order.
namespace engine {

class Scene;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual int Order() const { return 0; }
  /// After the clocks advanced, before Start (poll devices here).
  virtual void OnFrameBegin() {}
  /// After the components' FixedUpdate of one fixed step; `dt` in seconds.
  virtual void OnFixedStep(float /*dt*/) {}
  /// Pointer and key events are dispatched here.
  virtual void OnInput() {}
  /// After Update and the routines and timers.
  virtual void OnAfterUpdate() {}
  /// After LateUpdate (tweens).
  virtual void OnLateUpdate() {}
  /// Draw (the window front end) or compute what drawing would (visibility, headless).
  virtual void OnRender() {}
  /// After pending destroys and scene loads.
  virtual void OnEndOfFrame() {}
  /// A scene finished loading and its objects have woken.
  virtual void OnSceneLoaded(Scene&) {}
  /// A scene is about to be torn down.
  virtual void OnSceneUnloading(Scene&) {}
};

}  // namespace engine
