/*
 * Ties the game clock to the panel's visibility: showing sends the pause command and hiding sends
 * the resume command, whoever asks for the hide. The buttons invoke public events at the moment of
 * the click, so handlers added after Init are still heard.
 */
#include "game/ui/ResurrectionPanel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "game/core/GameCommands.h"
#include "game/services/Constant.h"
#include "game/ui/WidgetLookup.h"
#include "game/ui/CueLine.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ResurrectionPanel);

void ResurrectionPanel::Init() {
  m_AgreeBtn = WidgetLookup::Ensure<engine::Button>(*this, "Background/Btns/AgreeBtn");
  m_CancelBtn = WidgetLookup::Ensure<engine::Button>(*this, "Background/Btns/CancelBtn");
  if (m_AgreeBtn) m_AgreeBtn->OnClick().AddListener([this] { agreeEvent.Invoke(); });
  if (m_CancelBtn) m_CancelBtn->OnClick().AddListener([this] {
      // The handlers run first, while the panel is still up and the resume command has not yet
      // gone out.
      cancelEvent.Invoke();
      HidePanel();
    });
  // Escape / pad B gives up, as the cancel button does.
  if (auto* nav = GetComponent<engine::FocusNavigator>())
    nav->OnBack().AddListener([this] {
      // Going through the button keeps one cancel path: the event and the hide both happen, in the
      // same order.
      if (m_CancelBtn) m_CancelBtn->Click();
    });
}

void ResurrectionPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  CueLine::Show("cue_revive", "A second chance");
  SendCommand(PauseGameCommand{});
  // Without a Constant instance the offer still opens; just the state report is dropped.
  if (Constant* bridge = Constant::instance.Get()) bridge->changeState(10);
}

void ResurrectionPanel::HidePanel(Callback callBack) {
  BasePanel::HidePanel(std::move(callBack));
  SendCommand(ResumeGameCommand{});
}

}  // namespace Quillmarch::UI
