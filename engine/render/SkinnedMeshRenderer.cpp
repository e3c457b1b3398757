/*
 * Registers the class under its own name during static initialisation, so
 * ComponentRegistry::Create can build it.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

QM_REGISTER_COMPONENT(SkinnedMeshRenderer);

}  // namespace engine
