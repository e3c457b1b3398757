#pragma once
#include <string>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

/// The game reports one occurrence of an action to the daily tasks: "PlayGame" when a
/// level starts, "Win" when a match is won, "LastJump_Win" when the last-jumper game is
/// qualified, "FirstPlace" for a first place, "Resurrection" for a revival, "LookAds" for
/// a paid rewarded video.
class TaskProgressCommand final : public engine::ICommand {
 public:
  explicit TaskProgressCommand(std::string actionKey) : m_ActionKey(std::move(actionKey)) {}
  void Execute() override;

  std::string m_ActionKey;
};

}  // namespace Quillmarch
