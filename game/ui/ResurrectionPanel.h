#pragma once
// The revival offer shown when the player falls. The agree button only raises
// agreeEvent: the caller's handler decides (a rewarded video, then the revival and the
// panel's hide), so a video that never pays leaves the offer open. Cancel raises
// cancelEvent and closes the offer. The game clock stands still while it is open.
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch::UI {

class ResurrectionPanel final : public BasePanel {
 public:
  /// Filled by whoever showed the panel, right after GameUI::ShowPanel returns it.
  engine::UIEvent agreeEvent;
  engine::UIEvent cancelEvent;

  void Init() override;
  /// Base show; the clock stops; screen state 10 is reported.
  void ShowPanel(Callback callback = {}) override;
  /// Base hide; the clock runs again.
  void HidePanel(Callback callBack = {}) override;

  engine::Button* AgreeBtn() const { return m_AgreeBtn.Get(); }
  engine::Button* CancelBtn() const { return m_CancelBtn.Get(); }

 private:
  engine::Ref<engine::Button> m_AgreeBtn;
  engine::Ref<engine::Button> m_CancelBtn;
};

}  // namespace Quillmarch::UI
