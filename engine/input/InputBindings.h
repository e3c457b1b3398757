#pragma once
// Player-chosen keys and pad inputs for a game's actions. The game lists its actions with
// their default bindings once; each action has two key slots and one pad slot. A key (or
// pad input) belongs to one slot at most: binding one that another slot holds swaps the
// two slots' bindings and reports the swap, so nothing is dropped without the player
// seeing it.
//
// The bindings live in a small text file the player can read and edit:
//   # comments
//   Jump = Space | South
//   MoveUp = W, Up | LeftStickUp
// A line that cannot be read is named (file and line) and its action keeps its defaults
// for the part that failed; everything else in the file is kept.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

/// A pad input an action can be bound to: a button, one direction of a stick or a trigger.
enum class PadInput : uint8_t {
  None,
  South, East, West, North, Start, Back, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight,
  LeftStickUp, LeftStickDown, LeftStickLeft, LeftStickRight,
  RightStickUp, RightStickDown, RightStickLeft, RightStickRight,
  LeftTrigger, RightTrigger,
  Count
};

class InputBindings {
 public:
  static constexpr int kKeySlots = 2;

  struct Action {
    std::string name;  // as written in the file ("MoveUp")
    std::array<Key, kKeySlots> keys{Key::Unknown, Key::Unknown};
    PadInput pad = PadInput::None;
  };

  /// What a bind did. `other` is the action whose slot gave up the new binding (-1: none
  /// did); that slot now holds `gave` (the bound action's old binding, possibly none).
  struct Change {
    bool changed = false;
    bool refused = false;  // a reserved key (see Reserved) or an unknown input
    int other = -1;
    int otherSlot = 0;
    Key gaveKey = Key::Unknown;
    PadInput gavePad = PadInput::None;
  };

  explicit InputBindings(std::vector<Action> defaults);

  int Count() const { return static_cast<int>(m_Actions.size()); }
  const Action& At(int action) const { return m_Actions.at(static_cast<size_t>(action)); }
  const Action& Default(int action) const { return m_Defaults.at(static_cast<size_t>(action)); }
  /// The action named `name`, or -1.
  int Find(std::string_view name) const;

  Change BindKey(int action, int slot, Key key);
  Change BindPad(int action, PadInput pad);
  void ClearKey(int action, int slot);
  void ClearPad(int action);
  void ResetToDefaults();
  bool IsDefault() const;
  /// Keys the front end or the binding screen keeps for itself (fullscreen, clearing a
  /// slot); they cannot be bound.
  static bool Reserved(Key key);

  // ---- reading the input (no allocation: called every frame)
  /// A key or the pad input of the action is held.
  bool Held(int action, const Input& in) const;
  /// A key or the pad input of the action went down this frame.
  bool Pressed(int action, const Input& in) const;
  /// 0..1: 1 for a held key or button, the deflection for a stick direction or trigger.
  float KeyValue(int action, const Input& in) const;
  float PadValue(int action, const Input& in) const;

  // ---- the file
  std::string ToText() const;
  /// Replaces every binding from `text`; returns one message per problem, each starting
  /// "<fileName>:<line>: ". Actions the text leaves out keep their defaults.
  std::vector<std::string> FromText(const std::string& text, const std::string& fileName);
  /// Reads `path` (a missing file means defaults, no problem). Problems go to the log as
  /// warnings and are kept in Problems() until the next load or save.
  void Load(const std::filesystem::path& path);
  /// Writes the bindings to the path last loaded. A file that had problems is first kept
  /// beside it as "<name>.unreadable" (or ".unreadable.N" when taken), so the player's own
  /// lines are never lost. Returns an empty string, or why the write failed.
  std::string Save();
  const std::filesystem::path& File() const { return m_File; }
  const std::vector<std::string>& Problems() const { return m_Problems; }

  static std::string_view KeyName(Key key);
  static Key KeyFromName(std::string_view name);
  static std::string_view PadName(PadInput pad);
  static PadInput PadFromName(std::string_view name);

  /// 0..1 for one pad input (a stick direction's deflection, 1 for a held button).
  static float PadInputValue(PadInput pad, const Input& in);
  /// The pad input went down this frame (a stick direction or trigger passing half way).
  static bool PadInputDown(PadInput pad, const Input& in);

 private:

  std::vector<Action> m_Defaults;
  std::vector<Action> m_Actions;
  std::filesystem::path m_File;
  std::vector<std::string> m_Problems;
  std::string m_UnreadText;  // the file as read, when it had problems and is not yet kept aside
};

}  // namespace engine
