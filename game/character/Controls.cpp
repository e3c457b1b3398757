/*
 * Answers what the player is steering, pressing or holding, from one shared set of bindings, and
 * names those bindings for the screen. Actions are passed on as their position in ControlAction,
 * so the default bindings and the text keys both have to follow the order of that enum. The four
 * direction queries share one helper that reads either keys or pad. Bindings start at the
 * defaults; Open loads a file over them, and Save writes only once a file is known.
 */
#include "game/character/Controls.h"

#include <cmath>

#include "engine/core/ResetHook.h"
#include "game/core/LocalizationManager.h"

namespace Quillmarch {

using engine::InputBindings;
using engine::Key;
using engine::PadInput;

namespace {

// The keys the game used before bindings existed; the pad's sticks steer and look.
std::vector<InputBindings::Action> Defaults() {
  // Rows must stand in ControlAction order, because Index turns the enum value into a row number:
  // Jump is 8, the ninth row here. Each row has two key slots and one pad input, with Key::Unknown
  // marking an empty slot.
  return {
      {"MoveUp", {Key::W, Key::Up}, PadInput::LeftStickUp},
      {"MoveDown", {Key::S, Key::Down}, PadInput::LeftStickDown},
      {"MoveLeft", {Key::A, Key::Left}, PadInput::LeftStickLeft},
      {"MoveRight", {Key::D, Key::Right}, PadInput::LeftStickRight},
      // The mouse (right button held) looks around; keys for it are the player's choice.
      {"ViewUp", {Key::Unknown, Key::Unknown}, PadInput::RightStickUp},
      {"ViewDown", {Key::Unknown, Key::Unknown}, PadInput::RightStickDown},
      {"ViewLeft", {Key::Unknown, Key::Unknown}, PadInput::RightStickLeft},
      {"ViewRight", {Key::Unknown, Key::Unknown}, PadInput::RightStickRight},
      {"Jump", {Key::Space, Key::Unknown}, PadInput::South},
      {"Speed", {Key::LeftShift, Key::RightShift}, PadInput::East},
      {"Pause", {Key::Escape, Key::Unknown}, PadInput::Start},
  };
}

// Built on the first call, so static objects such as g_Reset can use it whatever the order of
// initialisation.
InputBindings& Instance() {
  static InputBindings bindings(Defaults());
  return bindings;
}

// Tests start with the defaults and no file, so they never touch the player's folder.
const engine::ResetHook g_Reset([] { Instance() = InputBindings(Defaults()); });

// Looks the text up on each call instead of keeping it, so a label built after a language change
// uses the new table. The fallback shows when the table has no such key.
std::string Text(const std::string& key, const std::string& fallback) {
  const std::string* t = LocalizationManager::GetInstance().Lookup(key);
  return t ? *t : fallback;
}

}  // namespace

InputBindings& Controls::Bindings() { return Instance(); }

void Controls::Open(const std::filesystem::path& file) { Instance().Load(file); }

std::string Controls::Save() {
  // With no file opened nothing is written, and the empty result reads as success to the caller.
  if (Instance().File().empty()) return {};
  return Instance().Save();
}

bool Controls::Held(ControlAction a) { return Instance().Held(Index(a), engine::Input::Get()); }
bool Controls::Pressed(ControlAction a) { return Instance().Pressed(Index(a), engine::Input::Get()); }

engine::Vector2 Controls::Direction(ControlAction up, ControlAction down, ControlAction left, ControlAction right, bool pad,
                                    float deadZone) {
  const InputBindings& b = Instance();
  const engine::Input& in = engine::Input::Get();
  auto value = [&](ControlAction a) { return pad ? b.PadValue(Index(a), in) : b.KeyValue(Index(a), in); };
  // Opposite inputs cancel: left and right keys held together give 1 - 1 = 0. The result is not
  // normalised, so the up and right keys give (1, 1), with a length of about 1.41.
  engine::Vector2 v{value(right) - value(left), value(up) - value(down)};
  // The dead zone is a circle around rest, not a limit per axis. With 0.25, a stick at (0.2, 0.2)
  // has length 0.28 and passes, while (0.25, 0) is dropped because the edge counts as rest. What
  // passes is not rescaled, so the output starts just above the dead zone.
  if (pad && std::sqrt(v.x * v.x + v.y * v.y) <= deadZone) return {};
  return v;
}

engine::Vector2 Controls::KeyMove() {
  // The dead zone of 0 is a filler, since Direction applies it to the pad only.
  return Direction(ControlAction::MoveUp, ControlAction::MoveDown, ControlAction::MoveLeft, ControlAction::MoveRight, false, 0);
}
engine::Vector2 Controls::KeyView() {
  return Direction(ControlAction::ViewUp, ControlAction::ViewDown, ControlAction::ViewLeft, ControlAction::ViewRight, false, 0);
}
engine::Vector2 Controls::PadMove(float deadZone) {
  return Direction(ControlAction::MoveUp, ControlAction::MoveDown, ControlAction::MoveLeft, ControlAction::MoveRight, true,
                   deadZone);
}
engine::Vector2 Controls::PadView(float deadZone) {
  return Direction(ControlAction::ViewUp, ControlAction::ViewDown, ControlAction::ViewLeft, ControlAction::ViewRight, true,
                   deadZone);
}

std::string Controls::ActionTextKey(int action) {
  static const char* const kKeys[] = {"control_move_up", "control_move_down", "control_move_left", "control_move_right",
                                      "control_view_up", "control_view_down", "control_view_left", "control_view_right",
                                      "control_jump",    "control_speed",     "control_pause"};
  // Catches an action added without a text key, but not two keys in the wrong order.
  static_assert(std::size(kKeys) == static_cast<size_t>(ControlAction::Count));
  // An index outside the table, such as -1 or 11, gives an empty key.
  return action >= 0 && action < static_cast<int>(std::size(kKeys)) ? kKeys[action] : "";
}

// Keys whose names are words go through the text table with an English fallback; arrows, Esc and
// Del read the same in every language. The remaining keys use the bindings' own key name.
std::string Controls::KeyLabel(Key key) {
  switch (key) {
    case Key::Unknown: return Text("control_unbound", "-");
    case Key::Up: return "\u2191";
    case Key::Down: return "\u2193";
    case Key::Left: return "\u2190";
    case Key::Right: return "\u2192";
    case Key::Space: return Text("key_space", "Space");
    case Key::Enter: return Text("key_enter", "Enter");
    case Key::Escape: return "Esc";
    case Key::Delete: return "Del";
    case Key::LeftShift: return Text("key_left_shift", "L-Shift");
    case Key::RightShift: return Text("key_right_shift", "R-Shift");
    case Key::LeftCtrl: return Text("key_left_ctrl", "L-Ctrl");
    case Key::RightCtrl: return Text("key_right_ctrl", "R-Ctrl");
    case Key::LeftAlt: return Text("key_left_alt", "L-Alt");
    case Key::RightAlt: return Text("key_right_alt", "R-Alt");
    default: return std::string(InputBindings::KeyName(key));
  }
}

// Buttons have fixed labels, while the d-pad and sticks join a translated name to an arrow, so one
// text entry serves all four directions.
std::string Controls::PadLabel(PadInput pad) {
  switch (pad) {
    case PadInput::None: return Text("control_unbound", "-");
    case PadInput::South: return "A";
    case PadInput::East: return "B";
    case PadInput::West: return "X";
    case PadInput::North: return "Y";
    case PadInput::Start: return "Start";
    case PadInput::Back: return "Back";
    case PadInput::LeftShoulder: return "LB";
    case PadInput::RightShoulder: return "RB";
    case PadInput::LeftTrigger: return "LT";
    case PadInput::RightTrigger: return "RT";
    case PadInput::DPadUp: return Text("pad_dpad", "D-pad") + " \u2191";
    case PadInput::DPadDown: return Text("pad_dpad", "D-pad") + " \u2193";
    case PadInput::DPadLeft: return Text("pad_dpad", "D-pad") + " \u2190";
    case PadInput::DPadRight: return Text("pad_dpad", "D-pad") + " \u2192";
    case PadInput::LeftStickUp: return Text("pad_left_stick", "L-stick") + " \u2191";
    case PadInput::LeftStickDown: return Text("pad_left_stick", "L-stick") + " \u2193";
    case PadInput::LeftStickLeft: return Text("pad_left_stick", "L-stick") + " \u2190";
    case PadInput::LeftStickRight: return Text("pad_left_stick", "L-stick") + " \u2192";
    case PadInput::RightStickUp: return Text("pad_right_stick", "R-stick") + " \u2191";
    case PadInput::RightStickDown: return Text("pad_right_stick", "R-stick") + " \u2193";
    case PadInput::RightStickLeft: return Text("pad_right_stick", "R-stick") + " \u2190";
    case PadInput::RightStickRight: return Text("pad_right_stick", "R-stick") + " \u2192";
    default: return std::string(InputBindings::PadName(pad));
  }
}

}  // namespace Quillmarch
