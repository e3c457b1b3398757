#include "game/environment/pacman/PeaAttractor.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::Environment::PacMan {

QM_REGISTER_COMPONENT(PeaAttractor);

}  // namespace Quillmarch::Environment::PacMan
