#pragma once
#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// Star income: asks the SDK bridge for a rewarded video and adds the stars when its
/// reward arrives (at once in test mode and off Android). An abandoned video adds nothing.
class AddStarCommand final : public engine::ICommand {
 public:
  explicit AddStarCommand(int starCount = 0) : m_StarCount(starCount) {}
  void Execute() override;

  int m_StarCount;
};

}  // namespace Quillmarch
