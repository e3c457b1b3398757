/*
 * The ending event goes out before the match sequence is told, because FinishGame may request the
 * next scene.
 */
#include "game/flow/FinishGameCommand.h"

#include "engine/arch/EventBus.h"
#include "game/core/Events.h"
#include "game/flow/GamePlaySystem.h"

namespace Quillmarch {

void FinishGameCommand::Execute() {
  engine::EventBus::Global().Send(Environment::GameEndingEvent{});
  GetSystem<GamePlaySystem>().FinishGame(m_GamePlayItem, m_Order);
}

}  // namespace Quillmarch
