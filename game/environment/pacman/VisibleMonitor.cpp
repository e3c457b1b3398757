/*
 * Registers the component; its visibility callbacks are defined inline in the header.
 */
#include "game/environment/pacman/VisibleMonitor.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(VisibleMonitor);

}  // namespace Quillmarch::Environment
