#include "game/ui/GamePassPanel.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(GamePassPanel);

}  // namespace Quillmarch::UI
