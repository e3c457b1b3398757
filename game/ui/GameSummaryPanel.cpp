/*
 * Shows the result of a game, pays out its star reward and leads on to a restart or the main menu.
 * Init caches the player model and the game system, which later methods use without a null check,
 * so it has to run first. The star label follows the model through a listener, while Start fills
 * in the first values. ShowPanel chooses title, icon and sound by win or loss. The reward is added
 * only when the reward, restart or home button is pressed.
 */
#include "game/ui/GameSummaryPanel.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AddStarCommand.h"
#include "game/core/PlayAudioCommand.h"
#include "game/core/PlayerModel.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/SceneController.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/PanelText.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(GameSummaryPanel);

void GameSummaryPanel::Init() {
  m_PlayerModel = &GetModel<PlayerModel>();
  m_GamePlaySystem = &GetSystem<GamePlaySystem>();
  m_StarCountText = WidgetLookup::Ensure<engine::Text>(*this, "Header/StarCountPanel/StarCountText");
  m_AddStarBtn = WidgetLookup::Ensure<engine::Button>(*this, "Header/StarCountPanel/AddStarBtn");
  m_RewardStarCountText = WidgetLookup::Ensure<engine::Text>(*this, "RightPanel/Reward/Content/StarCount");
  m_TitleText = WidgetLookup::Ensure<engine::Text>(*this, "RightPanel/Title");
  m_RewardBtn = WidgetLookup::Ensure<engine::Button>(*this, "RightPanel/Buttons/RewardBtn");
  m_RestartBtn = WidgetLookup::Ensure<engine::Button>(*this, "RightPanel/Buttons/RestartBtn");
  m_HomeBtn = WidgetLookup::Ensure<engine::Button>(*this, "RightPanel/Buttons/HomeBtn");
  InitEvent();
}

// Meant to run once, from Init: a second call would add every listener again, and one click would
// then pay its reward twice.
void GameSummaryPanel::InitEvent() {
  // The label may be gone before a late reward arrives: write through the handle.
  m_PlayerModel->starCount
      .Register([label = m_StarCountText](const int& count) {
        if (label) label->SetText(std::to_string(count));
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
  if (m_AddStarBtn) m_AddStarBtn->OnClick().AddListener([this] { SendCommand(AddStarCommand(kExtraStars)); });
  if (m_RewardBtn) m_RewardBtn->OnClick().AddListener([this] {
      // Twice the normal reward: a sum of 30 is shown and added as 60, while restart and home add
      // the plain 30.
      const int r = 2 * m_GamePlaySystem->SumReward();
      if (m_RewardStarCountText) m_RewardStarCountText->SetText(std::to_string(r));
      SendCommand(AddStarCommand(r));
      GoHome();
    });
  if (m_RestartBtn) m_RestartBtn->OnClick().AddListener([this] {
      // The reward is read before the restart is asked for, so it is taken from the finished game.
      SendCommand(AddStarCommand(m_GamePlaySystem->SumReward()));
      if (auto* ui = GameUI::Instance()) ui->HidePanel<GameSummaryPanel>();
      m_GamePlaySystem->ReStartGame();
    });
  if (m_HomeBtn) m_HomeBtn->OnClick().AddListener([this] {
      SendCommand(AddStarCommand(m_GamePlaySystem->SumReward()));
      GoHome();
    });
}

void GameSummaryPanel::GoHome() { SceneController::Instance().Load("MainMenu", 0.0f); }

void GameSummaryPanel::Start() {
  if (m_StarCountText) m_StarCountText->SetText(std::to_string(m_PlayerModel->starCount.Value()));
  if (m_RewardStarCountText) m_RewardStarCountText->SetText(std::to_string(m_GamePlaySystem->SumReward()));
}

void GameSummaryPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  // Read once, so title, icon and sound cannot disagree.
  const bool win = m_GamePlaySystem->IsWin();
  if (m_TitleText)
    m_TitleText->SetText(win ? PanelText::Get("summary_win", "挑战胜利！") : PanelText::Get("summary_lose", "挑战失败！"));
  // The title's words say it, and so does this mark for a player who cannot tell the colours.
  if (engine::Transform* icon = GetTransform().Find("RightPanel/ResultIcon"))
    if (auto* img = icon->GetGameObject().GetComponent<engine::Image>())
      img->SetSprite(win ? "Sprite/Hud/qualified" : "Sprite/Hud/eliminated");
  SendCommand(PlayAudioCommand(win ? "win_sound_salute" : "lose_sound", AudioType::Se));
  // There may be no live Constant instance; the state change is then left out.
  if (Constant* bridge = Constant::instance.Get()) bridge->changeState(6);
}

}  // namespace Quillmarch::UI
