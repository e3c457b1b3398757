/*
 * Registers PanelGroup with the component registry; the class itself is inline in its header.
 */
#include "game/ui/PanelGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(PanelGroup);

}  // namespace Quillmarch::UI
