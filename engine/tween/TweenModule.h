#pragma once
// Drives every running tween and sequence once per frame, after LateUpdate (Order 400,
// before the UI module lays out and draws). Steps nested in sequences are driven by their
// sequence. Finished, killed and orphaned tweens are swept after the walk; tweens made
// during the walk join from the next frame.
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Object;

class TweenModule final : public EngineModule {
 public:
  static TweenModule& Get();
  int Order() const override { return 400; }
  void OnLateUpdate() override;

  void Add(std::shared_ptr<TweenCore> t);
  /// Kills every tween whose target is `target` (optionally completing them first).
  int KillTweensOf(const Object& target, bool complete = false);
  /// Tweens being driven (not counting steps inside sequences).
  int ActiveCount() const;

 private:
  std::vector<std::shared_ptr<TweenCore>> m_Tweens;
  std::vector<std::shared_ptr<TweenCore>> m_Added;
  bool m_Updating = false;
};

}  // namespace engine
