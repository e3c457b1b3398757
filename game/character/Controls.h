#pragma once
// The player's controls: which keys and pad inputs steer, look, jump, speed up and pause.
// Every place the game reads a key or a pad button for play goes through here, so a
// binding the player changes in the controls screen holds everywhere at once. Menus keep
// their fixed keys (arrows, Enter, Escape; the d-pad, south and east) so that no binding
// can lock the player out of them.
//
// The run's bindings start at the defaults; Open reads the player's file from the config
// folder ("bindings.txt").
#include <filesystem>
#include <string>

#include "engine/input/InputBindings.h"
#include "engine/math/Vector2.h"

namespace Quillmarch {

enum class ControlAction { MoveUp, MoveDown, MoveLeft, MoveRight, ViewUp, ViewDown, ViewLeft, ViewRight, Jump, Speed, Pause, Count };

class Controls {
 public:
  static constexpr const char* kFileName = "bindings.txt";

  /// The run's bindings (defaults until Open).
  static engine::InputBindings& Bindings();
  /// Reads the player's bindings from `file`; problems are logged and kept in
  /// Bindings().Problems().
  static void Open(const std::filesystem::path& file);
  /// Writes the bindings back to the opened file (nothing without one); empty or why not.
  static std::string Save();

  static int Index(ControlAction a) { return static_cast<int>(a); }
  static bool Held(ControlAction a);
  static bool Pressed(ControlAction a);
  /// The move or view direction from the bound keys: -1, 0 or 1 per axis, up positive.
  static engine::Vector2 KeyMove();
  static engine::Vector2 KeyView();
  /// The move or view direction from the bound pad inputs, 0 within `deadZone` of rest.
  static engine::Vector2 PadMove(float deadZone);
  static engine::Vector2 PadView(float deadZone);

  /// The text-table key of an action's name ("control_jump").
  static std::string ActionTextKey(int action);
  /// What a key or pad input is called on screen ("W", "Space", "↑"; "A", "左摇杆 ↑").
  static std::string KeyLabel(engine::Key key);
  static std::string PadLabel(engine::PadInput pad);

 private:
  static engine::Vector2 Direction(ControlAction up, ControlAction down, ControlAction left, ControlAction right, bool pad,
                                   float deadZone);
};

}  // namespace Quillmarch
