/*
 * Carries out the commands by setting the clock's time scale or sending one event on the global
 * bus; none of them keeps state between calls.
 */
#include "game/core/GameCommands.h"

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "game/core/Events.h"

namespace Quillmarch {

void PauseGameCommand::Execute() { engine::Engine::Current().GetClock().SetTimeScale(0.0f); }

// Sets the rate to 1 outright: one resume ends several pauses, and a different rate set earlier
// does not come back.
void ResumeGameCommand::Execute() { engine::Engine::Current().GetClock().SetTimeScale(1.0f); }

}  // namespace Quillmarch

namespace Quillmarch::UI {

void PlayerJumpCommand::Execute() { engine::EventBus::Global().Send(JumpBtnClickEvent{}); }

void PlayerInfiniteJumpCommand::Execute() { engine::EventBus::Global().Send(InfiniteJumpClickEvent{}); }

}  // namespace Quillmarch::UI

namespace Quillmarch::Character {

void PlayerResurrectionCommand::Execute() { engine::EventBus::Global().Send(PlayerResurrectionEvent{m_ResurrectionPos}); }

}  // namespace Quillmarch::Character
