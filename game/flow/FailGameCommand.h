#pragma once
#include "engine/arch/Architecture.h"
#include "game/flow/GamePlayItem.h"

namespace Quillmarch {

/// The player was eliminated: announces the end of the game on the global bus, then
/// tells the match sequence, which ends the match.
class FailGameCommand final : public engine::ICommand {
 public:
  explicit FailGameCommand(GamePlayItemPtr gamePlayItem) : m_GamePlayItem(std::move(gamePlayItem)) {}
  void Execute() override;

  GamePlayItemPtr m_GamePlayItem;
};

}  // namespace Quillmarch
