/*
 * Draws the binding table and runs a small capture state for changing one entry at a time. Init
 * wires the widgets, and a click on an entry leads to BeginCapture, which records the action and
 * slot and takes the keys from the navigator. Update then polls the input each frame until it
 * binds, clears, cancels or times out. Binds and clears end in AfterChange, which marks the other
 * entry involved, ends the capture, saves and reports. The bindings themselves live in
 * Controls::Bindings(), so Refresh rebuilds labels and colours from there and from the capture and
 * mark fields.
 */
#include "game/ui/ControlsPanel.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenMessage.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ControlsPanel);

using engine::InputBindings;
using engine::Key;
using engine::PadInput;

namespace {

// The index is the slot number and the text is the last part of the entry's path: slot 2 of row 3
// is looked up as "Row3/Pad".
const char* const kSlotNames[ControlsPanel::kSlots] = {"Key0", "Key1", "Pad"};
// Entry faces: at rest, waiting for input, and the entry that just gave its binding away.
const engine::Color kRestTop{1, 1, 1, 1}, kRestBottom{0.9f, 0.93f, 0.98f, 1};
const engine::Color kWaitTop{1.0f, 0.95f, 0.48f, 1}, kWaitBottom{1.0f, 0.72f, 0.11f, 1};
const engine::Color kMarkTop{1.0f, 0.8f, 0.75f, 1}, kMarkBottom{0.96f, 0.55f, 0.45f, 1};
const engine::Color kInk{0.17f, 0.23f, 0.4f, 1}, kWarning{0.75f, 0.18f, 0.1f, 1};

std::string Text(const char* key) { return ScreenMessage::Text(key); }

// Patterns come from the text table at run time, so a broken one throws; the raw text is then
// shown instead. Arguments a pattern does not use are ignored, which lets two-value messages leave
// `c` empty.
std::string Format(const char* key, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
  try {
    return fmt::format(fmt::runtime(Text(key)), a, b, c);
  } catch (const fmt::format_error&) {
    return Text(key);
  }
}

// Slots below kKeySlots index the action's key array; the one after them stands for its single pad
// input.
std::string SlotLabel(int action, int slot) {
  const InputBindings::Action& a = Controls::Bindings().At(action);
  return slot < InputBindings::kKeySlots ? Controls::KeyLabel(a.keys[static_cast<size_t>(slot)]) : Controls::PadLabel(a.pad);
}

}  // namespace

void ControlsPanel::Init() {
  for (int row = 0; row < kRows; ++row)
    for (int slot = 0; slot < kSlots; ++slot) {
      const std::string path = fmt::format("Panel/List/Viewport/Content/Row{}/{}", row, kSlotNames[slot]);
      engine::Button* b = WidgetLookup::Ensure<engine::Button>(*this, path);
      m_Entries[static_cast<size_t>(row)][static_cast<size_t>(slot)] = b;
      if (b) b->OnClick().AddListener([this, row, slot] { BeginCapture(row, slot); });
    }
  m_BackBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Header/BackBtn");
  m_ResetBtn = WidgetLookup::Ensure<engine::Button>(*this, "Panel/Footer/ResetBtn");
  if (engine::Transform* t = GetTransform().Find("Panel/Footer/Message")) m_Message = t->GetGameObject().GetComponent<engine::Text>();
  m_Navigator = GetComponent<engine::FocusNavigator>();
  if (m_BackBtn) m_BackBtn->OnClick().AddListener([this] { Close(); });
  if (m_ResetBtn) m_ResetBtn->OnClick().AddListener([this] { ResetToDefaults(); });
  if (m_Navigator) m_Navigator->OnBack().AddListener([this] { Close(); });
  Refresh();
  const auto& problems = Controls::Bindings().Problems();
  if (!problems.empty()) ShowMessage(Text("controls_unreadable") + "\n" + problems.front(), true);
  else ShowMessage(Text("control_hint"), false);
}

// While an entry waits, going back is ignored, so a press meant as a binding cannot leave the
// screen.
void ControlsPanel::Close() {
  if (Capturing()) return;
  if (auto* ui = GameUI::Instance()) ui->HidePanel<ControlsPanel>();
}

engine::Button* ControlsPanel::Entry(int action, int slot) const {
  if (action < 0 || action >= kRows || slot < 0 || slot >= kSlots) return nullptr;
  return m_Entries[static_cast<size_t>(action)][static_cast<size_t>(slot)].Get();
}

std::string ControlsPanel::EntryLabel(int action, int slot) const {
  engine::Button* b = Entry(action, slot);
  auto* t = b ? b->GetGameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
  return t ? t->GetText() : "";
}

std::string ControlsPanel::Message() const { return m_Message ? m_Message->GetText() : ""; }

void ControlsPanel::Refresh() {
  for (int row = 0; row < kRows; ++row)
    for (int slot = 0; slot < kSlots; ++slot) {
      engine::Button* b = Entry(row, slot);
      if (!b) continue;
      // The action fields are -1 when nothing waits or is marked, so no row matches and the slot
      // fields may keep old values.
      const bool waiting = row == m_CaptureAction && slot == m_CaptureSlot;
      const bool marked = row == m_MarkAction && slot == m_MarkSlot;
      if (auto* img = b->GetComponent<engine::Image>()) {
        if (waiting) img->SetGradient(kWaitTop, kWaitBottom);
        else if (marked) img->SetGradient(kMarkTop, kMarkBottom);
        else img->SetGradient(kRestTop, kRestBottom);
      }
      if (auto* t = b->GetGameObject().GetComponentInChildren<engine::Text>(true))
        t->SetText(waiting ? Text(slot < InputBindings::kKeySlots ? "press_key" : "press_pad") : SlotLabel(row, slot));
    }
}

void ControlsPanel::ShowMessage(const std::string& text, bool warning) {
  if (!m_Message) return;
  m_Message->SetText(text);
  m_Message->SetColor(warning ? kWarning : kInk);
}

void ControlsPanel::BeginCapture(int action, int slot) {
  if (action < 0 || action >= kRows || slot < 0 || slot >= kSlots) return;
  const engine::Clock& clock = engine::Engine::Current().GetClock();
  m_CaptureAction = action;
  m_CaptureSlot = slot;
  // The press that chose the entry (Enter, the pad's south button, a click) is not the
  // binding: reading starts with the next frame.
  m_CaptureFrom = clock.FrameCount() + 1;
  // Unscaled time lets the wait run out even if the game clock is stopped: begun at 12.0, it ends
  // at 17.0.
  m_CaptureUntil = clock.UnscaledTime() + kWaitSeconds;
  if (m_Navigator) m_Navigator->holdKeys = true;
  // No frame reaches this number, so a release frame left by an earlier wait cannot count;
  // EndCapture sets the real one.
  m_ReleaseKeysAt = UINT64_MAX;
  ShowMessage(Text(slot < InputBindings::kKeySlots ? "control_wait_key" : "control_wait_pad"), false);
  Refresh();
}

// Leaves m_CaptureSlot as it was: AfterChange still reads it after this call to tell a key from a
// pad input.
void ControlsPanel::EndCapture() {
  m_CaptureAction = -1;
  // The key that ended the wait is still down this frame: the navigator must not take it
  // as Enter or Escape.
  m_ReleaseKeysAt = engine::Engine::Current().GetClock().FrameCount() + 1;
  Refresh();
}

// Scans upward from 1, so if several keys go down in one frame the one with the lowest number
// wins.
Key ControlsPanel::KeyDown() {
  const engine::Input& in = engine::Input::Get();
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    if (in.GetKeyDown(static_cast<Key>(k))) return static_cast<Key>(k);
  return Key::Unknown;
}

PadInput ControlsPanel::PadDown() {
  const engine::Input& in = engine::Input::Get();
  for (int p = 1; p < static_cast<int>(PadInput::Count); ++p)
    if (InputBindings::PadInputDown(static_cast<PadInput>(p), in)) return static_cast<PadInput>(p);
  return PadInput::None;
}

void ControlsPanel::Update() {
  const engine::Clock& clock = engine::Engine::Current().GetClock();
  if (!Capturing()) {
    // The keys go back in the frame EndCapture chose: a wait ended in frame 300 releases them from
    // frame 301.
    if (m_Navigator && m_Navigator->holdKeys && clock.FrameCount() >= m_ReleaseKeysAt) m_Navigator->holdKeys = false;
    return;
  }
  if (clock.FrameCount() < m_CaptureFrom) return;
  const engine::Input& in = engine::Input::Get();
  const bool keySlot = m_CaptureSlot < InputBindings::kKeySlots;
  // Tested before both branches, so Backspace empties a pad entry as well as a key entry and can
  // never be bound here.
  if (in.GetKeyDown(Key::Backspace)) return Clear();
  const Key key = KeyDown();
  const PadInput pad = PadDown();
  bool pointerDown = false;
  for (const engine::PointerEvent& e : in.PointerEvents()) pointerDown |= e.phase == engine::PointerPhase::Down;
  if (keySlot) {
    // A reserved key is ignored rather than ending the wait, and the deadline is not extended.
    if (key != Key::Unknown && !InputBindings::Reserved(key)) return Bind(key);
    if (pad != PadInput::None || pointerDown) {
      ShowMessage(Text("control_hint"), false);
      return EndCapture();
    }
  } else {
    // Keys other than Backspace and Escape do nothing while a pad slot waits.
    if (pad != PadInput::None) return Bind(pad);
    if (key == Key::Escape || pointerDown) {
      ShowMessage(Text("control_hint"), false);
      return EndCapture();
    }
  }
  // Tested last, so an input in the very frame the deadline passes is still taken.
  if (clock.UnscaledTime() >= m_CaptureUntil) {
    ShowMessage(Text("control_hint"), false);
    EndCapture();
  }
}

void ControlsPanel::Bind(Key key) {
  const int action = m_CaptureAction;
  const InputBindings::Change c = Controls::Bindings().BindKey(action, m_CaptureSlot, key);
  AfterChange(c, Controls::KeyLabel(key));
}

void ControlsPanel::Bind(PadInput pad) {
  const int action = m_CaptureAction;
  const InputBindings::Change c = Controls::Bindings().BindPad(action, pad);
  AfterChange(c, Controls::PadLabel(pad));
}

void ControlsPanel::Clear() {
  InputBindings& b = Controls::Bindings();
  if (m_CaptureSlot < InputBindings::kKeySlots) b.ClearKey(m_CaptureAction, m_CaptureSlot);
  else b.ClearPad(m_CaptureAction);
  // Built by hand with `changed` set, so that AfterChange goes on to save instead of returning
  // early.
  InputBindings::Change c;
  c.changed = true;
  AfterChange(c, Text("control_unbound"));
}

void ControlsPanel::AfterChange(const InputBindings::Change& c, const std::string& bound) {
  const int action = m_CaptureAction;
  const std::string actionName = Text(Controls::ActionTextKey(action).c_str());
  // The mark is set before EndCapture, whose Refresh paints it. When the other entry belongs to
  // the same action, -1 switches the mark off.
  m_MarkAction = c.other >= 0 && c.other != action ? c.other : -1;
  // An action has one pad input, so a pad exchange marks that column; for keys the change says
  // which slot was involved.
  m_MarkSlot = c.other >= 0 && m_CaptureSlot == InputBindings::kKeySlots ? InputBindings::kKeySlots : c.otherSlot;
  EndCapture();
  if (!c.changed) {
    ShowMessage(Format("control_bound", actionName, bound), false);
    return;
  }
  std::string line;
  bool warning = false;
  if (c.other >= 0 && c.other != action) {
    const std::string otherName = Text(Controls::ActionTextKey(c.other).c_str());
    const std::string gave = m_CaptureSlot < InputBindings::kKeySlots ? Controls::KeyLabel(c.gaveKey) : Controls::PadLabel(c.gavePad);
    line = Format("control_swapped", bound, otherName, gave);
    warning = true;
  } else {
    line = Format("control_bound", actionName, bound);
  }
  // Nothing here undoes the binding when saving fails; the reason just replaces the line built
  // above.
  if (std::string why = Controls::Save(); !why.empty()) {
    line = Text("controls_save_failed") + " " + why;
    warning = true;
  }
  ShowMessage(line, warning);
}

void ControlsPanel::ResetToDefaults() {
  if (Capturing()) EndCapture();
  Controls::Bindings().ResetToDefaults();
  m_MarkAction = -1;
  Refresh();
  if (std::string why = Controls::Save(); !why.empty()) ShowMessage(Text("controls_save_failed") + " " + why, true);
  else ShowMessage(Text("control_reset_done"), false);
}

}  // namespace Quillmarch::UI
