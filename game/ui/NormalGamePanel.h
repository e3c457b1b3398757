#pragma once
// The in-game HUD: the move and view sticks that feed the input system, the jump button,
// three boosts that a rewarded video unlocks for the rest of this game (speed, infinite
// jump, pea magnet), the goal text with a live counter, and the pause button.
//
// The sticks feed the input system only from PlayerCanInputEvent (the end of the
// countdown) until the HUD hides at the end of the game. Jump and speed act when a finger
// lands on or slides onto their buttons, not on release. On a desktop the keyboard and
// a pad reach the same actions: Space / pad A jumps, Shift / pad B is the speed button,
// Escape / pad Start opens the pause menu.
#include "engine/arch/Unregistration.h"
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

class SuperButton;
class FixedJoystick;
class DynamicJoystick;

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quillmarch {

class GameSceneController;
class InputSystem;

class NormalGamePanel final : public UI::BasePanel {
 public:
  static constexpr float kBoostSpeed = 10.0f;
  /// Seconds of game time one speed touch lasts.
  static constexpr float kBoostTime = 0.5f;

  void Init() override;
  /// Logs, then shows "{TriggerCount} / {target}".
  void UpdateRemainingText();
  /// Infinite jump once unlocked, the plain jump otherwise.
  void ClickJumpBtn();
  /// Writes the stick axes into the input system: view first, then move (vertical, horizontal).
  void InputHandle();
  /// Base hide; the sticks stop feeding the input system.
  void HidePanel(Callback callBack = {}) override;
  void Update() override;

  bool CanMove() const { return canMove; }
  bool InfiniteJumpOpen() const { return m_openInfiniteJump; }
  bool MoveSpeedOpen() const { return m_openMoveSpeedBtn; }

  FixedJoystick* MoveJoystick() const { return m_MoveJoystick.Get(); }
  DynamicJoystick* CameraJoystick() const { return m_CameraJoystick.Get(); }
  SuperButton* JumpBtn() const { return m_JumpBtn.Get(); }
  SuperButton* MoveSpeedBtn() const { return m_MoveSpeedBtn.Get(); }
  engine::Image* MoveSpeedLockImg() const { return m_MoveSpeedLockImg.Get(); }
  engine::Button* InfiniteJumpBtn() const { return m_InfiniteJumpBtn.Get(); }
  engine::Button* PeaAttractorBtn() const { return m_PeaAttractorBtn.Get(); }
  engine::Button* GameMenuBtn() const { return m_GameMenuBtn.Get(); }
  engine::Text* TipText() const { return m_TipText.Get(); }
  engine::Text* RemainingCountText() const { return m_RemainingCountText.Get(); }

 private:
  void FindWidgets();
  void InitOptionButton();
  void InitPanelEvent();
  void EnterMoveSpeed();
  void OpenGameMenu();
  void KeyboardAndPad();

  engine::Ref<FixedJoystick> m_MoveJoystick;
  engine::Ref<DynamicJoystick> m_CameraJoystick;
  engine::Ref<SuperButton> m_JumpBtn;
  engine::Ref<SuperButton> m_MoveSpeedBtn;
  engine::Ref<engine::Image> m_MoveSpeedLockImg;
  engine::Ref<engine::Button> m_InfiniteJumpBtn;
  engine::Ref<engine::Button> m_PeaAttractorBtn;
  engine::Ref<engine::Button> m_GameMenuBtn;
  engine::Ref<engine::Text> m_TipText;
  engine::Ref<engine::Text> m_RemainingCountText;
  InputSystem* inputSystem = nullptr;
  bool m_openInfiniteJump = false;
  bool m_openMoveSpeedBtn = false;
  bool canMove = false;
  engine::Ref<GameSceneController> m_GamePlayController;
  float m_TipSize = 0.0f;  // the template's sizes; longer texts are drawn smaller
  float m_CountSize = 0.0f;
};

}  // namespace Quillmarch
