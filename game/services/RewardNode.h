#pragma once
#include "engine/scene/Component.h"

/// The object through which the SDK reports an earned video reward; it lives for the run.
class RewardNode final : public engine::Component {
 public:
  void Start() override;
  /// The SDK's report: pays the latest video request of the current bridge.
  void RewardSuccess();
  /// The node's object name, by which the SDK addresses it.
  static constexpr const char* kObjectName = "RewardNode";
};
