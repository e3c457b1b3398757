/*
 * Finds the two buttons under the panel and wires them to close the offer; the agreeing one also
 * sends AddStarCommand. A button that is not found is left unwired.
 */
#include "game/ui/GetMoneyPanel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "game/core/AddStarCommand.h"
#include "game/services/Constant.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(GetMoneyPanel);

void GetMoneyPanel::Init() {
  m_AgreeBtn = WidgetLookup::Ensure<engine::Button>(*this, "Background/Btns/AgreeBtn");
  m_CancelBtn = WidgetLookup::Ensure<engine::Button>(*this, "Background/Btns/CancelBtn");
  if (m_AgreeBtn) m_AgreeBtn->OnClick().AddListener([this] {
      HidePanel();
      SendCommand(AddStarCommand(kOfferStars));
    });
  if (m_CancelBtn) m_CancelBtn->OnClick().AddListener([this] { HidePanel(); });
  // Escape / pad B declines, as the cancel button does.
  if (auto* nav = GetComponent<engine::FocusNavigator>())
    nav->OnBack().AddListener([this] {
      // Goes through the button's own click, so declining keeps a single path for whatever listens
      // to it.
      if (m_CancelBtn) m_CancelBtn->Click();
    });
}

void GetMoneyPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  // Reported after the base show, and skipped when there is no Constant instance.
  if (Constant* bridge = Constant::instance.Get()) bridge->changeState(7);
}

}  // namespace Quillmarch::UI
