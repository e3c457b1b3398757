#pragma once
// Removes its object in a browser build (touch controls and effects the web build does
// without); does nothing elsewhere.
#include "engine/scene/Component.h"

namespace Quillmarch::Character {

class AutoHide_WebGL final : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Quillmarch::Character
