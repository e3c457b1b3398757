#pragma once
// The qualification banner shown for two seconds when the player qualifies.
#include "game/ui/BasePanel.h"

namespace Quillmarch::UI {

class GamePassPanel final : public BasePanel {};

}  // namespace Quillmarch::UI
