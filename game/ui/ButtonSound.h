#pragma once
#include "engine/scene/Component.h"

namespace Quillmarch::UI {

/// Gives the button on its object the click sound "button_click".
class ButtonSound final : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Quillmarch::UI
