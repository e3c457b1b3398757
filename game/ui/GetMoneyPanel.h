#pragma once
// The offer of 500 stars for a rewarded video, shown by the store when a skin costs more
// than the player owns. Agree closes the offer first, then asks for the video; the stars
// come only with its reward.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch::UI {

class GetMoneyPanel final : public BasePanel {
 public:
  static constexpr int kOfferStars = 500;

  void Init() override;
  /// Base show; screen state 7 is reported.
  void ShowPanel(Callback callback = {}) override;

  engine::Button* AgreeBtn() const { return m_AgreeBtn.Get(); }
  engine::Button* CancelBtn() const { return m_CancelBtn.Get(); }

 private:
  engine::Ref<engine::Button> m_AgreeBtn;
  engine::Ref<engine::Button> m_CancelBtn;
};

}  // namespace Quillmarch::UI
