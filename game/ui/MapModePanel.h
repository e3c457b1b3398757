#pragma once
// The map-mode list: fixed game lists laid out as cards in the template, each a
// MapModeItem whose button starts a match with its list. Closes with its close button,
// Escape or the pad's east button.
#include "engine/scene/Ref.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
}

namespace Quillmarch::UI {

class MapModePanel final : public BasePanel {
 public:
  void Init() override;
  void Start() override;
  void ShowPanel(Callback callback = {}) override;

 private:
  engine::Ref<engine::Button> m_CloseBtn;
};

}  // namespace Quillmarch::UI
