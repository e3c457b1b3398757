/*
 * Registers the horizontal group as a component; its base does the layout.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {
QM_REGISTER_COMPONENT(HorizontalLayoutGroup);
}  // namespace engine
