#pragma once
// What the game does when its window goes to the background. A level pauses: its pause
// menu opens the way the HUD's pause button opens it, and stays open when the window
// comes back, for the player to resume. A level already standing still (pause menu,
// revival offer, closing sequence) is left as it is. The menu scenes only fall silent,
// and sound again when the window is back.
#include "engine/arch/Architecture.h"

namespace Quillmarch {

class FocusPauseSystem final : public engine::ISystem {
 public:
  /// Listens for the window's focus changes on the global bus.
  void Init() override;
  /// One change of focus.
  void OnFocus(bool focused);

 private:
  bool m_Muted = false;  // muted by a focus loss, so a focus return unmutes
};

}  // namespace Quillmarch
