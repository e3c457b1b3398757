#pragma once
#include "game/flow/GameSceneController.h"

namespace Quillmarch::Environment::PacMan {

/// The bare level controller: no music, no countdown, no count event of its own; the
/// count moves only when something else raises it.
class GoldRushSceneController final : public GameSceneController {};

}  // namespace Quillmarch::Environment::PacMan
