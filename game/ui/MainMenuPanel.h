#pragma once
// The main menu: the star balance with a button for 100 more stars (for a rewarded
// video), settings, the store, the daily tasks (with a badge while a reward waits), the
// three ways to start a match (a random match-mode queue, a random gold-rush game, the
// map-mode list) and the touch field that turns the model. Keys and pad move a focus over
// the buttons.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Quillmarch {
class GamePlaySystem;
}

namespace Quillmarch::UI {

class ModelTouchField;

class MainMenuPanel final : public BasePanel {
 public:
  /// The match-mode queue for a draw of 0 or 1, with the web variants in a browser build.
  static std::vector<std::string> MatchModeQueue(int r, bool web);
  /// The gold-rush game for a draw of 0 or 1.
  static std::vector<std::string> PacManQueue(int r);

  void Init() override;
  void ShowPanel(Callback callback = {}) override;

  void StartPacManModeGame();
  void StartMatchModeGame();

  /// True while the tasks button shows its badge (a finished task's reward waits).
  bool TaskBadgeShown() const;

 private:
  void RegisterEvent();
  void UpdateTaskBadge();

  engine::Ref<engine::Text> m_StarCountText;
  engine::Ref<engine::Button> m_AddStarBtn;
  engine::Ref<engine::Button> m_ConfigBtn;
  engine::Ref<engine::Button> m_StoreBtn;
  engine::Ref<engine::Button> m_TaskBtn;
  engine::Ref<engine::GameObject> m_TaskBadge;
  engine::Ref<engine::Button> m_PacManModeBtn;
  engine::Ref<engine::Button> m_MapModeBtn;
  engine::Ref<engine::Button> m_MatchModeBtn;
  engine::Ref<ModelTouchField> m_ModelJoystick;
  GamePlaySystem* m_GameSystem = nullptr;
};

}  // namespace Quillmarch::UI
