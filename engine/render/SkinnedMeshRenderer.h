#pragma once
// The character's parts (body, ears) are named as skinned renderers in the game's
// templates; they draw like mesh renderers (the beans are not rigged), and skins swap
// their materials.
#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer final : public MeshRenderer {};

}  // namespace engine
