#pragma once
// The player's character controller (its object is named "Player", tag "Player").
#include "engine/scene/Component.h"

namespace Quillmarch::Character {

class PlayerController : public engine::Component {};

}  // namespace Quillmarch::Character
