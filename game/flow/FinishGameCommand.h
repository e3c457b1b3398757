#pragma once
#include "engine/arch/Architecture.h"
#include "game/flow/GamePlayItem.h"

namespace Quillmarch {

/// The player qualified: announces the end of the game on the global bus (end checks
/// remove themselves), then tells the match sequence.
class FinishGameCommand final : public engine::ICommand {
 public:
  FinishGameCommand(GamePlayItemPtr gamePlayItem, int order) : m_GamePlayItem(std::move(gamePlayItem)), m_Order(order) {}
  void Execute() override;

  GamePlayItemPtr m_GamePlayItem;
  /// Placing; -1 when the game was won by the threshold rule.
  int m_Order;
};

}  // namespace Quillmarch
