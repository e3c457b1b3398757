#pragma once
// The controls screen, opened from the settings screen: one row per action with its two
// keys and its pad input. Pressing an entry (click, tap, or Enter / the pad's south button
// on the focused one) waits for the key or pad input to bind; a binding another action
// held moves over to it and the screen says which action got what in exchange. Backspace
// empties the entry, a click elsewhere or five seconds without input leave it as it was.
// Every change is written to the bindings file at once; "reset to defaults" puts every
// binding back.
#include <array>
#include <string>

#include "engine/scene/Ref.h"
#include "game/character/Controls.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class FocusNavigator;
class Text;
}  // namespace engine

namespace Quillmarch::UI {

class ControlsPanel final : public BasePanel {
 public:
  static constexpr int kSlots = engine::InputBindings::kKeySlots + 1;  // two keys, then the pad
  static constexpr int kRows = static_cast<int>(ControlAction::Count);
  /// Seconds of real time an entry waits for its key or pad input.
  static constexpr double kWaitSeconds = 5.0;

  void Init() override;
  void Update() override;

  /// Starts waiting for the binding of `slot` (0, 1: keys, 2: pad) of `action`.
  void BeginCapture(int action, int slot);
  bool Capturing() const { return m_CaptureAction >= 0; }
  /// The entry's button and the line under the list (tests, screenshots).
  engine::Button* Entry(int action, int slot) const;
  std::string EntryLabel(int action, int slot) const;
  std::string Message() const;
  void ResetToDefaults();

 private:
  void Refresh();
  void EndCapture();
  void Bind(engine::Key key);
  void Bind(engine::PadInput pad);
  void Clear();
  void AfterChange(const engine::InputBindings::Change& change, const std::string& bound);
  void ShowMessage(const std::string& text, bool warning);
  void Close();
  /// The key or pad input that went down this frame, if any.
  static engine::Key KeyDown();
  static engine::PadInput PadDown();

  std::array<std::array<engine::Ref<engine::Button>, kSlots>, kRows> m_Entries;
  engine::Ref<engine::Button> m_BackBtn;
  engine::Ref<engine::Button> m_ResetBtn;
  engine::Ref<engine::Text> m_Message;
  engine::Ref<engine::FocusNavigator> m_Navigator;
  int m_CaptureAction = -1;
  int m_CaptureSlot = 0;
  uint64_t m_CaptureFrom = 0;     // the frame the wait starts reading input (after the press)
  double m_CaptureUntil = 0.0;    // unscaled time
  uint64_t m_ReleaseKeysAt = 0;   // the navigator gets the keys back from this frame
  int m_MarkAction = -1;          // the entry that gave its binding away, shown until the next change
  int m_MarkSlot = 0;
};

}  // namespace Quillmarch::UI
