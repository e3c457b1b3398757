/*
 * Reacts to window focus changes from the global bus. Losing focus opens the pause menu in a
 * running level, or mutes the sound where there is no level controller. Regaining it undoes only
 * the mute, never the pause.
 */
#include "game/flow/FocusPauseSystem.h"

#include <exception>

#include "engine/arch/EventBus.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "game/flow/GameSceneController.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"

namespace Quillmarch {

void FocusPauseSystem::Init() {
  // The bus and this system are reset together, so the registration lives as long as we do.
  engine::EventBus::Global().Register<engine::WindowFocusEvent>([this](const engine::WindowFocusEvent& e) { OnFocus(e.focused); });
}

void FocusPauseSystem::OnFocus(bool focused) {
  if (focused) {
    // Unmutes only after a mute made here, so silence set elsewhere survives a focus change.
    if (m_Muted) engine::AudioModule::Get().SetMuted(false);
    m_Muted = false;
    return;
  }
  GameSceneController* level = GameSceneController::Find();
  if (!level) {
    engine::AudioModule::Get().SetMuted(true);
    m_Muted = true;
    return;
  }
  // A zero time scale means something has already paused the game, so no second menu is stacked on
  // it.
  if (level->triggered || engine::Engine::Current().GetClock().TimeScale() == 0.0f) return;
  auto* ui = UI::GameUI::Instance();
  if (!ui || ui->GetPanel<GameMenuPanel>()) return;
  // A menu that fails to open is logged and the level simply runs on, rather than the exception
  // escaping into the event bus.
  try {
    ui->ShowPanel<GameMenuPanel>();
  } catch (const std::exception& ex) {
    engine::Log::Warning(fmt::format("the pause menu cannot open: {}", ex.what()));
  }
}

}  // namespace Quillmarch
