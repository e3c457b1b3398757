#pragma once
// The offer of 500 stars for a rewarded video, shown by the store when the player cannot
// afford a skin. Agreeing closes the offer and asks for the video; the stars come with its
// reward. Cancelling (or Escape / the pad's east button) closes it.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch::UI {

class GetMoneyPanel final : public BasePanel {
 public:
  void Init() override;
  void ShowPanel(Callback callback = {}) override;

 private:
  engine::Ref<engine::Button> m_AgreeBtn;
  engine::Ref<engine::Button> m_CancelBtn;
};

}  // namespace Quillmarch::UI
