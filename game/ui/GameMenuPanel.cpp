/*
 * Runs the pause menu, whose two sound switches write the volumes in ConfigModel and whose show
 * and hide send the commands that pause and resume the game. Init finds the widgets, draws the
 * switches and connects the buttons. The close button, the navigator's back and the pause binding
 * all end in the close button's click handler, which asks GameUI to hide the panel. The model is
 * not watched, so each switch handler calls UpdateView itself.
 */
#include "game/ui/GameMenuPanel.h"

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/Controls.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameCommands.h"
#include "game/core/LogKit.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/GameUI.h"
#include "game/ui/PanelText.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(GameMenuPanel);

void GameMenuPanel::Reflect(engine::FieldVisitor& v) {
  v("openImage", m_OpenImage);
  v("closeImage", m_CloseImage);
}

void GameMenuPanel::Init() {
  using UI::WidgetLookup;
  m_CloseBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Header/CloseBtn");
  m_BgmBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Content/Bgm/ToggleBtn");
  m_SeBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Content/Se/ToggleBtn");
  m_HomeBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Bottom/HomeBtn");
  m_ConfigModel = &GetModel<ConfigModel>();
  // Reads through m_ConfigModel, so the model has to be fetched first.
  UpdateView();

  // The menu lives with its buttons, so the handlers need no removal.
  if (m_CloseBtn) m_CloseBtn->OnClick().AddListener([] {
      if (auto* ui = UI::GameUI::Instance()) ui->HidePanel<GameMenuPanel>();
    });
  if (m_BgmBtn) m_BgmBtn->OnClick().AddListener([this] {
      LogKit::LogInfo("Config Panel: Click Bgm Btn", 0);
      // Any nonzero volume counts as on: 0.4 goes to 0, and the next click takes 0 to 1.
      m_ConfigModel->bgmVolume.SetValue(m_ConfigModel->bgmVolume.Value() == 0.0f ? 1.0f : 0.0f);
      UpdateView();
    });
  if (m_SeBtn) m_SeBtn->OnClick().AddListener([this] {
      LogKit::LogInfo("Config Panel: Click SE Btn", 0);
      m_ConfigModel->seVolume.SetValue(m_ConfigModel->seVolume.Value() == 0.0f ? 1.0f : 0.0f);
      UpdateView();
    });
  if (m_HomeBtn) m_HomeBtn->OnClick().AddListener([this] {
      // This handler does not hide the panel itself, so it sends the resume that HidePanel would
      // send, before leaving the game.
      SendCommand(ResumeGameCommand{});
      GetSystem<GamePlaySystem>().QuitGame();
    });
  // Escape / pad B closes the menu the way its close button does.
  if (auto* nav = GetComponent<engine::FocusNavigator>())
    nav->OnBack().AddListener([this] {
      if (m_CloseBtn) m_CloseBtn->Click();
    });
}

void GameMenuPanel::UpdateView() {
  ShowSwitch(m_BgmBtn.Get(), m_ConfigModel->bgmVolume.Value());
  ShowSwitch(m_SeBtn.Get(), m_ConfigModel->seVolume.Value());
}

void GameMenuPanel::ShowSwitch(engine::Button* btn, float volume) {
  if (!btn) return;
  const bool on = volume != 0.0f;
  // Picture and label are each optional; a switch lacking one still shows the other.
  if (auto* img = btn->GetComponent<engine::Image>()) img->SetSprite(on ? m_OpenImage : m_CloseImage);
  if (auto* label = UI::PanelText::FindLabel(btn->GetGameObject())) {
    label->SetText(on ? UI::PanelText::Get("on", "开") : UI::PanelText::Get("off", "关"));
    // The word sits on the side the knob has left.
    label->SetAlignment(on ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
  }
}

void GameMenuPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  // Update compares against this: a menu shown in frame 120 first listens to the pause binding in
  // frame 121.
  m_ShownFrame = engine::Engine::Current().GetClock().FrameCount();
  SendCommand(PauseGameCommand{});
}

void GameMenuPanel::Update() {
  // Not in the frame that opened it: the press that opened the menu is still "down".
  if (engine::Engine::Current().GetClock().FrameCount() <= m_ShownFrame || !m_CloseBtn) return;
  auto* nav = GetComponent<engine::FocusNavigator>();
  // Without a navigator on the panel this test is skipped and the binding still closes the menu.
  if (nav && engine::FocusNavigator::Active() != nav) return;  // a dialog above has the keys
  if (Controls::Pressed(ControlAction::Pause)) m_CloseBtn->Click();
}

void GameMenuPanel::HidePanel(Callback callBack) {
  BasePanel::HidePanel(std::move(callBack));
  SendCommand(ResumeGameCommand{});
}

}  // namespace Quillmarch
