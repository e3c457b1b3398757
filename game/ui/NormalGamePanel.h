#pragma once
// The in-game HUD: the game's goal and live counter; from PlayerCanInputEvent until it
// hides, it feeds the player's steering into the input system every frame.
#include "game/ui/BasePanel.h"

namespace Quillmarch::UI {

class NormalGamePanel final : public BasePanel {
 public:
  void Init() override;
  /// Whether the panel feeds the input system (set by PlayerCanInputEvent).
  bool CanInput() const { return m_CanInput; }

 private:
  bool m_CanInput = false;
};

}  // namespace Quillmarch::UI
