#pragma once
// Extra boxes for measuring how the renderer batches: shared by sceneview and the
// gallery500 benchmark.
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace sceneview {

// A grid of extra boxes in a few colours over the scene's floor, to measure batching.
inline void AddBoxes(int count) {
  const char* colors[] = {"#ff5a5f", "#ffd23f", "#3d8bff", "#4cd07d", "#a970ff"};
  int side = 1;
  while (side * side < count) ++side;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Create("ExtraBox" + std::to_string(i));
    float x = -9.0f + 18.0f * static_cast<float>(i % side) / static_cast<float>(side);
    float z = -4.0f + 13.0f * static_cast<float>(i / side) / static_cast<float>(side);
    go->GetTransform().SetLocalPosition({x, 2.6f + 0.3f * static_cast<float>(i % 3), z});
    go->GetTransform().SetLocalScale({0.3f, 0.3f, 0.3f});
    go->GetTransform().SetLocalEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->SetMesh("Box");
    mr->SetMaterial(engine::Material::FromHex(colors[i % 5]));
  }
}

}  // namespace sceneview
