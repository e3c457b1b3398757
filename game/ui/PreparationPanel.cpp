#include "game/ui/PreparationPanel.h"

#include <fmt/format.h>

#include "engine/arch/EventBus.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/PlayAudioCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/CueLine.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "game/ui/PanelText.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(PreparationPanel);

void PreparationPanel::Reflect(engine::FieldVisitor& v) { v("waitTime", waitTime); }

void PreparationPanel::Init() {
  // Whatever the last game left in the axes, the new one starts still.
  auto& input = GetSystem<InputSystem>();
  input.SetCameraHorizontal(0.0f);
  input.SetCameraVertical(0.0f);
  input.SetHorizontal(0.0f);
  input.SetVertical(0.0f);
  m_TimeCountText = WidgetLookup::Ensure<engine::Text>(*this, "TimeCountText");
  m_TipText = WidgetLookup::Ensure<engine::Text>(*this, "TipText");
  const GamePlayItemPtr game = GetSystem<GamePlaySystem>().CurrentGame();
  if (m_TipText) m_TipText->SetText(PanelText::Catalogue("start_tip_", game->sceneName, game->startTip));
}

void PreparationPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  SendCommand(PlayAudioCommand("start_game", AudioType::Se));
  // The HUD that follows the count is built now, hidden, so that nothing is built in the
  // middle of play: at the count's end it only comes up.
  if (auto* ui = GameUI::Instance()) ui->PreparePanel<NormalGamePanel>();
  StartCoroutine(CountDown());
}

engine::Routine PreparationPanel::CountDown() {
  currentTime = waitTime;
  while (currentTime > 0.0f) {
    // General format: 3 shows as 3, 2.5 as 2.5.
    if (m_TimeCountText) m_TimeCountText->SetText(fmt::format("{}", currentTime));
    // The beeps say the count too; the caption is for a muted or hard-of-hearing player.
    CueLine::Show(fmt::format("cue_count_{}", currentTime), fmt::format("{}", currentTime));
    co_await engine::WaitForSecondsRealtime(1.0f);
    currentTime -= 1.0f;
  }
  HidePanel();
  CueLine::Show("cue_go", "Go!");
  SendCommand(ResumeGameCommand{});
  if (auto* ui = GameUI::Instance()) ui->ShowPanel<NormalGamePanel>();
  engine::EventBus::Global().Send(PlayerCanInputEvent{});
}

}  // namespace Quillmarch::UI
