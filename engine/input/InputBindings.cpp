/*
 * Keeps two parallel lists of actions, the defaults given at construction and the live bindings,
 * and turns raw keyboard and gamepad state into held, pressed and 0..1 values per action.
 * Rebinding edits the live list by swapping slots, so a key that sits in one slot stays in one
 * slot. Load runs the file through FromText, which lays its lines over a fresh copy of the
 * defaults and then settles clashes; Save writes ToText back. Load has to come before Save,
 * because it sets the path and holds on to the text of a file that had problems.
 */
#include "engine/input/InputBindings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/io/Log.h"

namespace engine {

namespace {

// In the order of the Key enum.
constexpr std::string_view kKeyNames[] = {
    "-",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Catches a name or enum value added on one side only. Two swapped entries still compile, and
// would make files and screens name the wrong key.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// In the order of the PadInput enum.
constexpr std::string_view kPadNames[] = {
    "-",
    "South", "East", "West", "North", "Start", "Back", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
    "LeftStickUp", "LeftStickDown", "LeftStickLeft", "LeftStickRight",
    "RightStickUp", "RightStickDown", "RightStickLeft", "RightStickRight",
    "LeftTrigger", "RightTrigger",
};
static_assert(std::size(kPadNames) == static_cast<size_t>(PadInput::Count));

// A stick direction or trigger counts as pressed past this deflection.
constexpr float kPressPoint = 0.5f;

// Strips carriage returns as well as blanks: the file is read in binary and split at "\n", so a
// line with Windows endings still ends in "\r". The result points into the caller's text and must
// not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Gives one more part than there are separators, each trimmed, so there is at least one part even
// for empty text. "W, Up" gives "W" and "Up"; "W," gives "W" and an empty part.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    // The step at i == s.size() acts as a final separator; without it the last part would be
    // dropped.
    if (i == s.size() || s[i] == sep) {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

// The axis and sign a stick direction reads, or false for buttons and None.
bool StickOf(PadInput pad, GamepadAxis& axis, float& sign) {
  switch (pad) {
    case PadInput::LeftStickUp: axis = GamepadAxis::LeftY; sign = 1; return true;
    case PadInput::LeftStickDown: axis = GamepadAxis::LeftY; sign = -1; return true;
    case PadInput::LeftStickLeft: axis = GamepadAxis::LeftX; sign = -1; return true;
    case PadInput::LeftStickRight: axis = GamepadAxis::LeftX; sign = 1; return true;
    case PadInput::RightStickUp: axis = GamepadAxis::RightY; sign = 1; return true;
    case PadInput::RightStickDown: axis = GamepadAxis::RightY; sign = -1; return true;
    case PadInput::RightStickLeft: axis = GamepadAxis::RightX; sign = -1; return true;
    case PadInput::RightStickRight: axis = GamepadAxis::RightX; sign = 1; return true;
    case PadInput::LeftTrigger: axis = GamepadAxis::LeftTrigger; sign = 1; return true;
    case PadInput::RightTrigger: axis = GamepadAxis::RightTrigger; sign = 1; return true;
    default: return false;
  }
}

// Relies on GamepadButton counting from 0 in the same order as PadInput does from South. East is 2
// and South is 1, so East maps to button 1; None gives -1 and is turned down. Reordering either
// enum alone would misroute buttons.
bool ButtonOf(PadInput pad, GamepadButton& button) {
  const int i = static_cast<int>(pad) - static_cast<int>(PadInput::South);
  if (i < 0 || i >= static_cast<int>(GamepadButton::Count)) return false;
  button = static_cast<GamepadButton>(i);
  return true;
}

}  // namespace

// m_Actions copies m_Defaults, not the moved-from parameter. This works because m_Defaults is
// declared first in the class and so is initialised first.
InputBindings::InputBindings(std::vector<Action> defaults) : m_Defaults(std::move(defaults)), m_Actions(m_Defaults) {}

// Matches the exact spelling, case included; if two actions share a name the first one is found.
int InputBindings::Find(std::string_view name) const {
  for (size_t i = 0; i < m_Actions.size(); ++i)
    if (m_Actions[i].name == name) return static_cast<int>(i);
  return -1;
}

// Unknown counts as reserved so that BindKey cannot be used to empty a slot; that is left to
// ClearKey. FromText applies the same test to keys named in the file.
bool InputBindings::Reserved(Key key) { return key == Key::Unknown || key == Key::F11 || key == Key::Backspace; }

// Swaps rather than overwrites. With Space on Jump and F on Fire, binding F to Jump first hands
// Space to Fire and reports it in `other` and `gaveKey`, then gives F to Jump. If Jump's slot was
// empty, Fire's slot ends up empty.
InputBindings::Change InputBindings::BindKey(int action, int slot, Key key) {
  Change c;
  if (action < 0 || action >= Count() || slot < 0 || slot >= kKeySlots || Reserved(key) ||
      static_cast<size_t>(key) >= static_cast<size_t>(Key::Count)) {
    c.refused = true;
    return c;
  }
  Key& mine = m_Actions[static_cast<size_t>(action)].keys[static_cast<size_t>(slot)];
  // Already bound here: neither changed nor refused. Returning now also keeps the loop below from
  // matching this very slot.
  if (mine == key) return c;
  for (int a = 0; a < Count(); ++a) {
    // The bound action's own slots are searched too, so its two keys can trade places; `other`
    // then equals `action` and `otherSlot` tells them apart.
    for (int s = 0; s < kKeySlots; ++s) {
      Key& theirs = m_Actions[static_cast<size_t>(a)].keys[static_cast<size_t>(s)];
      if (theirs != key) continue;
      // Must happen before `mine` is overwritten below, as it passes on the old binding.
      theirs = mine;
      c.other = a;
      c.otherSlot = s;
      c.gaveKey = mine;
    }
  }
  mine = key;
  c.changed = true;
  return c;
}

// The same swap as BindKey with one slot per action, so `otherSlot` stays 0. None is refused;
// ClearPad empties the slot.
InputBindings::Change InputBindings::BindPad(int action, PadInput pad) {
  Change c;
  if (action < 0 || action >= Count() || pad == PadInput::None || pad >= PadInput::Count) {
    c.refused = true;
    return c;
  }
  PadInput& mine = m_Actions[static_cast<size_t>(action)].pad;
  if (mine == pad) return c;
  for (int a = 0; a < Count(); ++a) {
    PadInput& theirs = m_Actions[static_cast<size_t>(a)].pad;
    if (theirs != pad) continue;
    theirs = mine;
    c.other = a;
    c.gavePad = mine;
  }
  mine = pad;
  c.changed = true;
  return c;
}

void InputBindings::ClearKey(int action, int slot) {
  if (action < 0 || action >= Count() || slot < 0 || slot >= kKeySlots) return;
  // The other key does not move up: slot 0 may be empty while slot 1 is bound, and ToText keeps
  // that apart with a "-".
  m_Actions[static_cast<size_t>(action)].keys[static_cast<size_t>(slot)] = Key::Unknown;
}

void InputBindings::ClearPad(int action) {
  if (action < 0 || action >= Count()) return;
  m_Actions[static_cast<size_t>(action)].pad = PadInput::None;
}

void InputBindings::ResetToDefaults() { m_Actions = m_Defaults; }

// Compares slot by slot, so the default keys in swapped slots count as changed. Indexing both
// lists with one index holds because m_Actions is only ever assigned from m_Defaults and never
// resized.
bool InputBindings::IsDefault() const {
  for (size_t i = 0; i < m_Actions.size(); ++i)
    if (m_Actions[i].keys != m_Defaults[i].keys || m_Actions[i].pad != m_Defaults[i].pad) return false;
  return true;
}

// ---------------------------------------------------------------- reading the input

float InputBindings::PadInputValue(PadInput pad, const Input& in) {
  if (!in.GamepadConnected()) return 0.0f;
  GamepadAxis axis;
  float sign;
  // The sign turns the wanted direction positive and the clamp drops the opposite one: an X of
  // -0.8 reads 0.8 for LeftStickLeft and 0 for LeftStickRight.
  if (StickOf(pad, axis, sign)) return std::max(0.0f, in.GetGamepadAxis(axis) * sign);
  GamepadButton button;
  return ButtonOf(pad, button) && in.GetGamepadButton(button) ? 1.0f : 0.0f;
}

bool InputBindings::PadInputDown(PadInput pad, const Input& in) {
  GamepadAxis axis;
  float sign;
  // An analog input has no down event, so one is made from two readings: going from 0.4 to 0.6
  // counts as a press, going from 0.6 to 0.9 does not.
  if (StickOf(pad, axis, sign))
    return in.GamepadConnected() && in.GetGamepadAxis(axis) * sign > kPressPoint && in.GetGamepadAxisBefore(axis) * sign <= kPressPoint;
  GamepadButton button;
  return ButtonOf(pad, button) && in.GetGamepadButtonDown(button);
}

// Keys give exactly 0 or 1, but a stick has to pass the same press point as in PadInputDown, so a
// slight deflection does not hold the action.
bool InputBindings::Held(int action, const Input& in) const {
  return KeyValue(action, in) > 0.0f || PadValue(action, in) > kPressPoint;
}

bool InputBindings::Pressed(int action, const Input& in) const {
  // The index is not checked here or in KeyValue and PadValue; callers pass one from 0 to Count()
  // - 1.
  const Action& a = m_Actions[static_cast<size_t>(action)];
  for (Key k : a.keys)
    if (k != Key::Unknown && in.GetKeyDown(k)) return true;
  return a.pad != PadInput::None && PadInputDown(a.pad, in);
}

float InputBindings::KeyValue(int action, const Input& in) const {
  for (Key k : m_Actions[static_cast<size_t>(action)].keys)
    if (k != Key::Unknown && in.GetKey(k)) return 1.0f;
  return 0.0f;
}

float InputBindings::PadValue(int action, const Input& in) const {
  return PadInputValue(m_Actions[static_cast<size_t>(action)].pad, in);
}

// ---------------------------------------------------------------- names

std::string_view InputBindings::KeyName(Key key) {
  const size_t i = static_cast<size_t>(key);
  // A value past the table reads as "-", the same as an empty slot.
  return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

Key InputBindings::KeyFromName(std::string_view name) {
  // Starts past "-", so that and a misspelt name both give Unknown. FromText therefore tests for
  // "-" itself before it calls a name wrong.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::Unknown;
}

std::string_view InputBindings::PadName(PadInput pad) {
  const size_t i = static_cast<size_t>(pad);
  return i < std::size(kPadNames) ? kPadNames[i] : kPadNames[0];
}

PadInput InputBindings::PadFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kPadNames); ++i)
    if (kPadNames[i] == name) return static_cast<PadInput>(i);
  return PadInput::None;
}

// ---------------------------------------------------------------- the file

std::string InputBindings::ToText() const {
  std::ostringstream out;
  out << "# Quillmarch controls, one action a line: action = key, second key | pad input.\n"
         "# \"-\" leaves a slot empty. The game rewrites this file when you change a binding in\n"
         "# Settings > Controls (which can also reset everything to the defaults).\n";
  for (const Action& a : m_Actions) {
    // The first slot is written even when empty, to hold its place: only Up in the second slot
    // gives "-, Up". The pad part is also written each time, since a line without "|" would bring
    // the default pad input back on loading.
    out << a.name << " = " << KeyName(a.keys[0]);
    if (a.keys[1] != Key::Unknown) out << ", " << KeyName(a.keys[1]);
    out << " | " << PadName(a.pad) << "\n";
  }
  // Leaves out F11 and Backspace, which Reserved refuses; keep this list in step with the name
  // tables.
  out << "#\n# Keys: A-Z, 0-9, Space, Enter, Escape, Tab, Delete, Up, Down, Left, Right, LeftShift,\n"
         "# RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, F1-F10, F12.\n"
         "# Pad: South, East, West, North, Start, Back, LeftShoulder, RightShoulder, DPadUp,\n"
         "# DPadDown, DPadLeft, DPadRight, LeftStickUp/Down/Left/Right, RightStickUp/Down/Left/Right,\n"
         "# LeftTrigger, RightTrigger.\n";
  return out.str();
}

// Works in two passes: each line is laid over the defaults, then keys and pad inputs held by more
// than one slot are cut down to one. Clashes can only be judged once it is known which defaults
// the file replaced.
std::vector<std::string> InputBindings::FromText(const std::string& text, const std::string& fileName) {
  std::vector<std::string> problems;
  auto problem = [&](int line, const std::string& what) {
    problems.push_back(fileName + ":" + std::to_string(line) + ": " + what);
  };
  m_Actions = m_Defaults;
  // Where each slot's binding came from: the file line, or 0 for a default.
  std::vector<std::array<int, kKeySlots + 1>> source(m_Actions.size(), {0, 0, 0});
  // The line that first set each action; 0 can mean "not yet" because lines are counted from 1.
  std::vector<int> seen(m_Actions.size(), 0);

  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    std::string_view s = raw;
    if (size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
    s = Trim(s);
    if (s.empty()) continue;
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
      problem(line, "expected \"action = keys | pad\", found \"" + std::string(s) + "\"");
      continue;
    }
    const std::string name(Trim(s.substr(0, eq)));
    const int action = Find(name);
    if (action < 0) {
      problem(line, "unknown action \"" + name + "\"");
      continue;
    }
    const size_t ai = static_cast<size_t>(action);
    if (seen[ai] != 0) {
      problem(line, name + " is set again (first on line " + std::to_string(seen[ai]) + "); this line is ignored");
      continue;
    }
    // Marked before the values are checked, so a later line for the same action is ignored even if
    // this one turns out to be faulty.
    seen[ai] = line;
    std::vector<std::string_view> halves = Split(s.substr(eq + 1), '|');
    if (halves.size() > 2) {
      problem(line, name + ": more than one \"|\"; the defaults are kept");
      continue;
    }
    // Keys: all of them read, or the defaults stay.
    std::vector<std::string_view> keyNames = Split(halves[0], ',');
    // Filled apart from the live binding, so a bad second name cannot leave the first one half
    // applied.
    std::array<Key, kKeySlots> keys{Key::Unknown, Key::Unknown};
    bool keysOk = true;
    if (keyNames.size() > static_cast<size_t>(kKeySlots)) {
      problem(line, name + ": at most " + std::to_string(kKeySlots) + " keys; its default keys are kept");
      keysOk = false;
    }
    for (size_t i = 0; keysOk && i < keyNames.size(); ++i) {
      // "-" leaves its slot empty, and so does a key side with nothing in it: "Jump = | South"
      // clears both keys. In "W," the empty second name is reported instead.
      if (keyNames[i] == "-" || (keyNames[i].empty() && keyNames.size() == 1)) continue;
      const Key k = KeyFromName(keyNames[i]);
      if (k == Key::Unknown || Reserved(k)) {
        problem(line, name + ": \"" + std::string(keyNames[i]) + "\" is not a key that can be bound; its default keys are kept");
        keysOk = false;
        break;
      }
      keys[i] = k;
    }
    if (keysOk) {
      m_Actions[ai].keys = keys;
      source[ai][0] = source[ai][1] = line;
    }
    // Without a "|" the default pad input stays and its source remains 0, so it gives way to a
    // line that claims the same input.
    if (halves.size() == 2) {
      const std::string_view padName = halves[1];
      const PadInput p = PadFromName(padName);
      if (padName == "-" || padName.empty()) {
        m_Actions[ai].pad = PadInput::None;
        source[ai][kKeySlots] = line;
      } else if (p == PadInput::None) {
        problem(line, name + ": \"" + std::string(padName) + "\" is not a pad input; its default pad input is kept");
      } else {
        m_Actions[ai].pad = p;
        source[ai][kKeySlots] = line;
      }
    }
  }

  // One slot per key or pad input: a line of the file wins over a default, an earlier
  // line over a later one; the slot that loses is left empty and named.
  auto rank = [](int src) { return src == 0 ? 1 << 30 : src; };
  auto describe = [&](int a, int src) {
    return m_Actions[static_cast<size_t>(a)].name + (src == 0 ? " (default)" : " (line " + std::to_string(src) + ")");
  };
  for (int a = 0; a < Count(); ++a) {
    // The index kKeySlots stands for the pad slot, matching the layout of `source`.
    for (int s = 0; s <= kKeySlots; ++s) {
      const size_t ai = static_cast<size_t>(a);
      const bool isPad = s == kKeySlots;
      if (isPad ? m_Actions[ai].pad == PadInput::None : m_Actions[ai].keys[static_cast<size_t>(s)] == Key::Unknown) continue;
      // Meets each pair in both orders and acts only when `a` is the winner. A cleared slot is
      // empty from then on, so a lost binding is reported once.
      for (int b = 0; b < Count(); ++b) {
        for (int t = 0; t <= kKeySlots; ++t) {
          const size_t bi = static_cast<size_t>(b);
          if ((t == kKeySlots) != isPad || (a == b && s == t)) continue;
          const bool same = isPad ? m_Actions[bi].pad == m_Actions[ai].pad
                                  : m_Actions[bi].keys[static_cast<size_t>(t)] == m_Actions[ai].keys[static_cast<size_t>(s)];
          if (!same) continue;
          const int srcA = source[ai][static_cast<size_t>(s)], srcB = source[bi][static_cast<size_t>(t)];
          const bool aWins = rank(srcA) < rank(srcB) || (rank(srcA) == rank(srcB) && (a < b || (a == b && s < t)));
          if (!aWins) continue;
          const std::string what = isPad ? std::string(PadName(m_Actions[ai].pad)) : std::string(KeyName(m_Actions[ai].keys[static_cast<size_t>(s)]));
          // Points at the losing line, or at the winner's when the loser is a default and has no
          // line.
          problem(srcB != 0 ? srcB : srcA, what + " is bound to both " + describe(a, srcA) + " and " + describe(b, srcB) +
                                               "; " + m_Actions[bi].name + " loses it");
          if (isPad) m_Actions[bi].pad = PadInput::None;
          else m_Actions[bi].keys[static_cast<size_t>(t)] = Key::Unknown;
        }
      }
    }
  }
  return problems;
}

void InputBindings::Load(const std::filesystem::path& path) {
  // Set before the file is looked for, so that Save can create one that does not exist yet.
  m_File = path;
  m_Problems.clear();
  m_UnreadText.clear();
  m_Actions = m_Defaults;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream f(path, std::ios::binary);
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file also
  // ends up in this branch and is sorted out by its size.
  if (!f || !(text << f.rdbuf())) {
    // An empty file reads as no bytes, which is fine; only a file that cannot be opened lands here.
    if (f && std::filesystem::file_size(path, ec) == 0) return;
    m_Problems.push_back(path.string() + ": cannot be read; the default controls are used");
    Log::Warning("controls: " + m_Problems.back());
    return;
  }
  m_Problems = FromText(text.str(), path.string());
  if (!m_Problems.empty()) m_UnreadText = text.str();
  for (const std::string& p : m_Problems) Log::Warning("controls: " + p);
}

std::string InputBindings::Save() {
  namespace fs = std::filesystem;
  if (m_File.empty()) return "no controls file chosen";
  std::error_code ec;
  if (!m_UnreadText.empty()) {
    fs::path aside = m_File;
    aside += ".unreadable";
    // Takes the first free name: ".unreadable", then ".unreadable.1", ".unreadable.2" and so on,
    // so earlier kept copies are not overwritten.
    for (int n = 1; fs::exists(aside, ec); ++n) {
      aside = m_File;
      aside += ".unreadable." + std::to_string(n);
    }
    std::ofstream keep(aside, std::ios::binary);
    // Returns before the controls file is touched, with the text still in memory, so the next Save
    // tries again.
    if (!(keep << m_UnreadText) || !keep.flush()) return aside.string() + ": cannot be written";
    Log::Info("controls: the file as it was is kept as " + aside.string());
    // Emptied so that later saves do not set the same text aside again.
    m_UnreadText.clear();
  }
  // An error here is not checked; a folder that is still missing shows up as a failed write of the
  // temporary file.
  fs::create_directories(m_File.parent_path(), ec);
  fs::path tmp = m_File;
  tmp += ".tmp";
  {
    // The scope closes the stream before the rename. Writing beside the real file first means a
    // failed write leaves the old controls as they were.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << ToText()) || !out.flush()) {
      fs::remove(tmp, ec);
      return tmp.string() + ": cannot be written";
    }
  }
  fs::rename(tmp, m_File, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return m_File.string() + ": cannot be replaced (" + ec.message() + ")";
  }
  // The messages described the file just replaced; a failed save returns earlier and keeps them.
  m_Problems.clear();
  return {};
}

}  // namespace engine
