#pragma once
// Commands whose whole effect is on the clock or the buses.
#include "engine/arch/Architecture.h"
#include "engine/math/Vector3.h"

namespace Quillmarch {

/// Sets the game clock's rate to 0: the game pauses, real-time waits go on.
class PauseGameCommand final : public engine::ICommand {
 public:
  void Execute() override;
};

/// Sets the game clock's rate to 1.
class ResumeGameCommand final : public engine::ICommand {
 public:
  void Execute() override;
};

}  // namespace Quillmarch

namespace Quillmarch::UI {

/// Publishes JumpBtnClickEvent on the global bus.
class PlayerJumpCommand final : public engine::ICommand {
 public:
  void Execute() override;
};

/// Publishes InfiniteJumpClickEvent on the global bus.
class PlayerInfiniteJumpCommand final : public engine::ICommand {
 public:
  void Execute() override;
};

/// Carries a move vector and does nothing with it: the sticks write InputSystem's axes directly.
class PlayerMoveCommand final : public engine::ICommand {
 public:
  PlayerMoveCommand(float horizontal = 0.0f, float vertical = 0.0f) : m_Horizontal(horizontal), m_Vertical(vertical) {}
  void Execute() override {}
  float m_Horizontal;
  float m_Vertical;
};

}  // namespace Quillmarch::UI

namespace Quillmarch::Character {

/// Publishes PlayerResurrectionEvent with the revival position.
class PlayerResurrectionCommand final : public engine::ICommand {
 public:
  explicit PlayerResurrectionCommand(engine::Vector3 pos = {}) : m_ResurrectionPos(pos) {}
  void Execute() override;
  engine::Vector3 m_ResurrectionPos;
};

}  // namespace Quillmarch::Character
