/*
 * Enters the top-down stacking layout in the component registry; its constructor is in the header.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {
QM_REGISTER_COMPONENT(VerticalLayoutGroup);
}  // namespace engine
