/*
 * The ending event goes out before the match sequence is told, because FailGame may request the
 * summary scene.
 */
#include "game/flow/FailGameCommand.h"

#include "engine/arch/EventBus.h"
#include "game/core/Events.h"
#include "game/flow/GamePlaySystem.h"

namespace Quillmarch {

void FailGameCommand::Execute() {
  engine::EventBus::Global().Send(Environment::GameEndingEvent{});
  GetSystem<GamePlaySystem>().FailGame(m_GamePlayItem);
}

}  // namespace Quillmarch
