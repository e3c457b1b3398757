/*
 * Registers the bare controller as a component; its behaviour is wholly inherited.
 */
#include "game/flow/GoldRushSceneController.h"

#include "engine/scene/ComponentRegistry.h"

namespace Quillmarch::Environment::PacMan {

QM_REGISTER_COMPONENT(GoldRushSceneController);

}  // namespace Quillmarch::Environment::PacMan
