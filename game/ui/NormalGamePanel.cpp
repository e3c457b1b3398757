#include "game/ui/NormalGamePanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/arch/EventBus.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/character/Controls.h"
#include "game/character/InputSystem.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/LogKit.h"
#include "game/environment/pacman/PeaAttractor.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GamePlaySystem.h"
#include "game/services/Constant.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/DynamicJoystick.h"
#include "game/ui/Joystick.h"
#include "game/ui/PanelText.h"
#include "game/ui/SuperButton.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(NormalGamePanel);

namespace {
// Text is never drawn smaller than this (canvas units at the reference resolution), so it
// stays readable on a small screen.
constexpr float kSmallestText = 24.0f;

// Draws `text` at `size`, or smaller when that would run past its box (a long goal word, a
// three-digit counter), never below half nor below the smallest readable size.
void FitText(engine::Text& text, float size) {
  text.SetFontSize(size);
  auto* rt = text.GetComponent<engine::RectTransform>();
  const float room = rt ? rt->LocalRect().width : 0.0f;
  if (room <= 0.0f) return;
  const float smallest = std::min(size, std::max(size * 0.5f, kSmallestText));
  // The outline does not scale with the letters, so a few steps close in on the fit.
  for (int step = 0; step < 4; ++step) {
    const float need = text.PreferredWidth();
    if (need <= room || text.FontSize() <= smallest) return;
    text.SetFontSize(std::max(smallest, text.FontSize() * room / need * 0.98f));
  }
}

// A video request through the scene's bridge; without a bridge nothing is unlocked.
void OpenVideo(const char* what, std::function<void()> reward) {
  if (Constant* bridge = Constant::instance.Get()) {
    bridge->openVideo(std::move(reward));
    return;
  }
  engine::Log::Warning(std::string("NormalGamePanel: no SDK bridge in this scene, so the ") + what + " stays locked");
}
}  // namespace

void NormalGamePanel::Init() {
  inputSystem = &GetSystem<InputSystem>();
  m_GamePlayController = GameSceneController::Find();
  FindWidgets();
  if (m_GamePlayController) {
    // A controller that has not started yet has no row: the HUD reads the same row it will.
    if (!m_GamePlayController->gameData) m_GamePlayController->gameData = GetSystem<GamePlaySystem>().CurrentGame();
    const GamePlayItem& game = *m_GamePlayController->gameData;
    if (m_TipText) {
      m_TipText->SetText(UI::PanelText::Catalogue("count_tip_", game.sceneName, game.gameCountTip));
      FitText(*m_TipText, m_TipSize);
    }
    UpdateRemainingText();
  } else {
    engine::Log::Warning("NormalGamePanel: scene \"" + engine::Engine::Current().Scenes().ActiveSceneName() +
                         "\" has no level controller (GameSceneController); the HUD shows no goal and no counter");
    if (m_TipText) m_TipText->SetText("");
    if (m_RemainingCountText) m_RemainingCountText->SetText("");
  }
  InitOptionButton();
  InitPanelEvent();
}

void NormalGamePanel::FindWidgets() {
  using UI::WidgetLookup;
  m_MoveJoystick = WidgetLookup::Ensure<FixedJoystick>(*this, "CDPanel/MoveJoystick");
  m_CameraJoystick = WidgetLookup::Ensure<DynamicJoystick>(*this, "CDPanel/CameraJoystick");
  m_JumpBtn = WidgetLookup::Ensure<SuperButton>(*this, "ODPanel/JumpBtn");
  m_MoveSpeedBtn = WidgetLookup::Ensure<SuperButton>(*this, "ODPanel/MoveSpeedBtn");
  m_MoveSpeedLockImg = WidgetLookup::Ensure<engine::Image>(*this, "ODPanel/MoveSpeedBtn/Lock");
  m_InfiniteJumpBtn = WidgetLookup::Ensure<engine::Button>(*this, "ODPanel/InfiniteJumpBtn");
  m_PeaAttractorBtn = WidgetLookup::Ensure<engine::Button>(*this, "ODPanel/PeaAttractorBtn");
  m_GameMenuBtn = WidgetLookup::Ensure<engine::Button>(*this, "ODPanel/LeftTopPanel/GameMenuBtn");
  m_TipText = WidgetLookup::Ensure<engine::Text>(*this, "SPanel/LeftTopPanel/GameTarget/TipText");
  m_RemainingCountText = WidgetLookup::Ensure<engine::Text>(*this, "SPanel/LeftTopPanel/GameTarget/RemainingCountText");
  if (m_TipText) m_TipSize = m_TipText->FontSize();
  if (m_RemainingCountText) m_CountSize = m_RemainingCountText->FontSize();
}

void NormalGamePanel::UpdateRemainingText() {
  LogKit::LogInfo("Update Normal Game Panel", 0);
  if (!m_GamePlayController || !m_RemainingCountText) return;
  m_RemainingCountText->SetText(
      fmt::format("{} / {}", m_GamePlayController->TriggerCount.Value(), m_GamePlayController->gameData->triggerCount));
  FitText(*m_RemainingCountText, m_CountSize);
}

void NormalGamePanel::InitOptionButton() {
  auto* attractor = engine::FindObjectOfType<Environment::PacMan::PeaAttractor>();
  if (!m_PeaAttractorBtn) return;
  if (!attractor) {
    m_PeaAttractorBtn->GetGameObject().SetActive(false);  // no peas here: for good
    return;
  }
  engine::Ref<Environment::PacMan::PeaAttractor> magnet = attractor;
  engine::Ref<engine::Button> btn = m_PeaAttractorBtn;
  m_PeaAttractorBtn->OnClick().AddListener([magnet, btn] {
    OpenVideo("pea magnet", [magnet, btn] {
      if (magnet) magnet->open = true;
      if (btn) btn->GetGameObject().SetActive(false);
    });
  });
}

void NormalGamePanel::InitPanelEvent() {
  engine::Ref<NormalGamePanel> self = this;
  if (m_GamePlayController)
    m_GamePlayController->TriggerCount.Register([self](const int&) {
      if (self) self->UpdateRemainingText();
    }).UnRegisterWhenGameObjectDestroyed(*this);
  if (m_JumpBtn) m_JumpBtn->onEnter.AddListener([this] { ClickJumpBtn(); });
  if (m_GameMenuBtn) m_GameMenuBtn->OnClick().AddListener([this] { OpenGameMenu(); });
  engine::EventBus::Global()
      .Register<PlayerCanInputEvent>([self](const PlayerCanInputEvent&) {
        if (self) self->canMove = true;
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
  if (m_InfiniteJumpBtn) m_InfiniteJumpBtn->OnClick().AddListener([self] {
      OpenVideo("infinite jump", [self] {
        if (!self) return;  // the game ended before the reward came
        self->m_openInfiniteJump = true;
        if (self->m_InfiniteJumpBtn) self->m_InfiniteJumpBtn->GetGameObject().SetActive(false);
      });
    });
  if (m_MoveSpeedBtn) m_MoveSpeedBtn->onEnter.AddListener([this] { EnterMoveSpeed(); });
}

void NormalGamePanel::EnterMoveSpeed() {
  if (m_openMoveSpeedBtn) {
    LogKit::LogInfo("ResetPlayerMoveSpeed : Enter", 0);
    engine::EventBus::Global().Send(ResetPlayerMoveSpeedEvent{kBoostSpeed, kBoostTime});
    return;
  }
  engine::Ref<NormalGamePanel> self = this;
  OpenVideo("speed boost", [self] {
    if (!self) return;
    if (self->m_MoveSpeedLockImg) self->m_MoveSpeedLockImg->GetGameObject().SetActive(false);
    self->m_openMoveSpeedBtn = true;
  });
}

void NormalGamePanel::ClickJumpBtn() {
  if (m_openInfiniteJump)
    SendCommand(UI::PlayerInfiniteJumpCommand{});
  else
    SendCommand(UI::PlayerJumpCommand{});
}

void NormalGamePanel::OpenGameMenu() {
  if (auto* ui = UI::GameUI::Instance()) ui->ShowPanel<GameMenuPanel>();
}

void NormalGamePanel::InputHandle() {
  if (m_CameraJoystick) {
    inputSystem->SetCameraHorizontal(m_CameraJoystick->Horizontal());
    inputSystem->SetCameraVertical(m_CameraJoystick->Vertical());
  }
  if (m_MoveJoystick) {
    inputSystem->SetVertical(m_MoveJoystick->Vertical());
    inputSystem->SetHorizontal(m_MoveJoystick->Horizontal());
  }
}

void NormalGamePanel::HidePanel(Callback callBack) {
  BasePanel::HidePanel(std::move(callBack));
  canMove = false;
}

void NormalGamePanel::Update() {
  if (!canMove) return;
  InputHandle();
  KeyboardAndPad();
}

void NormalGamePanel::KeyboardAndPad() {
  // A stopped clock means a pause menu or a revival offer is open, and a dialog with keys of
  // its own takes them until it has gone (the Escape that closes the pause menu must not
  // open it again): the HUD's keys wait.
  if (engine::Engine::Current().GetClock().TimeScale() == 0.0f || engine::FocusNavigator::Active()) return;
  if (Controls::Pressed(ControlAction::Jump)) ClickJumpBtn();
  if (Controls::Pressed(ControlAction::Speed)) EnterMoveSpeed();
  if (Controls::Pressed(ControlAction::Pause)) OpenGameMenu();
}

}  // namespace Quillmarch
