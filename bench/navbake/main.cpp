// navbake: bakes the course16 floor (40 x 220) with its 90 crates through the engine's
// NavMesh module (collecting the static colliders included) and prints
//   navbake ms=<float> polys=<int>
#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {
// The position is the box's centre and the size its full extent, so the floor at y -0.5 with
// height 1 has its top at y 0, and the crates centred at y 0.5 stand on it.
void StaticBox(const char* name, int layer, Vector3 centre, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(layer);
  go->GetTransform().SetPosition(centre);
  go->AddComponent<BoxCollider>()->SetSize(size);
}
}  // namespace

int main() {
  Engine engine;
  StaticBox("Floor", Layers::Ground, {0, -0.5f, 100}, {40, 1, 220});
  for (int k = 0; k < 10; ++k)
    for (int i = 0; i < 9; ++i) {
      // Odd rows shift by 2, half the crate spacing, so the gaps are staggered: x runs from -16 to
      // 16 in even rows and -14 to 18 in odd ones, inside the floor's edges at -20 and 20.
      float x = -16.0f + 4.0f * static_cast<float>(i) + ((k % 2) ? 2.0f : 0.0f);
      StaticBox("Crate", Layers::Obstacle, {x, 0.5f, 10.0f + 20.0f * static_cast<float>(k)}, {1, 1, 1});
    }
  NavMesh& nav = engine.GetModule<NavMesh>();
  // The clock starts once the scene and module exist, so only Bake is measured.
  auto t0 = std::chrono::steady_clock::now();
  bool ok = nav.Bake();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!ok) {
    std::fprintf(stderr, "navbake: the bake failed\n");
    return 1;
  }
  std::printf("navbake ms=%.3f polys=%d\n", ms, nav.PolyCount());
  return 0;
}
