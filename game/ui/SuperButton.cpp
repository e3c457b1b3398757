#include "game/ui/SuperButton.h"

#include "engine/scene/ComponentRegistry.h"

QM_REGISTER_COMPONENT(SuperButton);
