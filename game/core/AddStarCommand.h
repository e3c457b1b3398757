#pragma once
#include <functional>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Star income: asks the SDK bridge for a rewarded video and adds the stars when its
/// reward arrives (at once in test mode and off Android). An abandoned video adds nothing.
/// A paid video also counts for the daily tasks ("LookAds").
class AddStarCommand final : public engine::ICommand {
 public:
  /// Asked when the reward arrives; the stars are added only when it returns true (a
  /// task's reward refuses to be paid twice).
  using Claim = std::function<bool()>;

  explicit AddStarCommand(int starCount = 0, Claim claim = {}) : m_StarCount(starCount), m_Claim(std::move(claim)) {}
  void Execute() override;

  int m_StarCount;
  Claim m_Claim;
};

}  // namespace Quillmarch
