/*
 * Wears a tile down by one material per bot hit. Awake loads the tile's kind and sets the hit
 * count from its number of materials; OnCollisionEnter filters by tag and passes hits to
 * UpdateTrap, which shows the next look or calls DestroyTrap.
 */
#include "game/environment/FallBlock.h"

#include "engine/io/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/LogKit.h"

namespace Quillmarch::Environment {

QM_REGISTER_COMPONENT(FallBlock);

void FallBlock::Reflect(engine::FieldVisitor& v) { v("trapConfig", trapConfigPath); }

void FallBlock::Awake() {
  mr = GetComponentInChildren<engine::MeshRenderer>(true);
  // The path is used only when no kind has been assigned already.
  if (!trapConfig && !trapConfigPath.empty()) trapConfig = FallTrapItem::Load(trapConfigPath);
  if (!trapConfig) {
    engine::Log::Warning("FallBlock \"" + Name() + "\": no tile kind (trapConfig); it never wears");
    return;
  }
  destroyCount = static_cast<int>(trapConfig->trapMaterials.size());
}

void FallBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || collision.gameObject->Tag() != "Character") return;
  LogKit::LogInfo("Fall Trap: Collision : " + collision.gameObject->Tag(), 0);
  UpdateTrap();
}

void FallBlock::UpdateTrap() {
  if (!trapConfig) return;
  --destroyCount;
  // The count is lowered before it serves as an index. With two materials the first hit shows
  // entry 1, the second entry 0, and the third reaches -1, which releases the tile if its kind
  // allows.
  if (destroyCount >= 0) {
    LogKit::LogInfo("Fall Tile: Update", 0);
    if (mr) mr->SetMaterials({trapConfig->trapMaterials[static_cast<size_t>(destroyCount)]});
  } else if (trapConfig->canBeDestroy) {
    DestroyTrap();
  }
}

void FallBlock::DestroyTrap() {
  LogKit::LogInfo("Fall Tile: Destroy", 0);
  if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetConstraints(engine::RigidbodyConstraints::None);
  engine::Object::Destroy(&GetGameObject(), kDestroyDelay);
}

}  // namespace Quillmarch::Environment
