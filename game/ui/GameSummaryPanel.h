#pragma once
// The results of a match: the outcome and its sound, the star balance (following every
// change, also rewards that arrive late) and the match's payout, with four ways on:
// double the payout and go home, take it and play the same match again, take it and go
// home, or ask for 100 extra stars. Every payout is a rewarded video first
// (AddStarCommand); the payout and the outcome are read from the match anew each time.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Quillmarch {
class GamePlaySystem;
class PlayerModel;
}  // namespace Quillmarch

namespace Quillmarch::UI {

class GameSummaryPanel final : public BasePanel {
 public:
  static constexpr int kExtraStars = 100;

  void Init() override;
  /// Balance and payout labels, once before the first frame.
  void Start() override;
  /// Base show; the outcome's title and sound; screen state 6.
  void ShowPanel(Callback callback = {}) override;

  engine::Text* StarCountText() const { return m_StarCountText.Get(); }
  engine::Text* RewardStarCountText() const { return m_RewardStarCountText.Get(); }
  engine::Text* TitleText() const { return m_TitleText.Get(); }
  engine::Button* AddStarBtn() const { return m_AddStarBtn.Get(); }
  engine::Button* RewardBtn() const { return m_RewardBtn.Get(); }
  engine::Button* RestartBtn() const { return m_RestartBtn.Get(); }
  engine::Button* HomeBtn() const { return m_HomeBtn.Get(); }

 private:
  void InitEvent();
  static void GoHome();

  engine::Ref<engine::Text> m_StarCountText;
  engine::Ref<engine::Button> m_AddStarBtn;
  engine::Ref<engine::Text> m_RewardStarCountText;
  engine::Ref<engine::Text> m_TitleText;
  engine::Ref<engine::Button> m_RewardBtn;
  engine::Ref<engine::Button> m_RestartBtn;
  engine::Ref<engine::Button> m_HomeBtn;
  GamePlaySystem* m_GamePlaySystem = nullptr;
  PlayerModel* m_PlayerModel = nullptr;
};

}  // namespace Quillmarch::UI
