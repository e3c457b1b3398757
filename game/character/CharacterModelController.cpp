/*
 * Puts a skin's material on a character's body and ears. UpdateModel turns the skin id into a
 * material through the store's catalogue, then hands it to both renderers. The first class uses
 * renderer references that come in through Reflect, while the second finds its renderers by path.
 */
#include "game/character/CharacterModelController.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameProj.h"
#include "game/core/StoreSystem.h"

namespace Quillmarch::Character {

QM_REGISTER_COMPONENT(CharacterModelController);
QM_REGISTER_COMPONENT(Old_CharacterModelController);

void CharacterModelController::Reflect(engine::FieldVisitor& v) {
  v("m_Body", m_Body);
  v("m_Ears", m_Ears);
}

void CharacterModelController::ApplyMat(engine::MeshRenderer* mr, const engine::MaterialPtr& mat) {
  // A null material comes from an unknown skin, and skipping it keeps the look the renderer
  // already has.
  if (mr && mat) mr->SetMaterial(mat);
}

engine::MaterialPtr CharacterModelController::SkinMaterial(const std::string& uuid) {
  const ModelItem* item = GameProj::Interface().GetSystem<StoreSystem>().GetModelItem(uuid);
  if (!item) return nullptr;
  // The path uses the item's modelName, not its id: a modelName of "Fox" loads "ModelSkinMat/Fox".
  return engine::Material::Load("ModelSkinMat/" + item->modelName);
}

void CharacterModelController::UpdateModel(const std::string& uuid) {
  engine::MaterialPtr mat = SkinMaterial(uuid);
  ApplyMat(m_Body.Get(), mat);
  ApplyMat(m_Ears.Get(), mat);
}

void Old_CharacterModelController::UpdateModel(const std::string& uuid) {
  engine::MaterialPtr mat = CharacterModelController::SkinMaterial(uuid);
  // Runs on every update and overwrites both references; a path that is not found leaves its
  // reference null, which ApplyMat skips.
  auto find = [this](const char* path) -> engine::SkinnedMeshRenderer* {
    engine::Transform* t = GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
  };
  m_Body = find("Body/Raredi11");
  m_Ears = find("Ears/Raredi11_ears");
  ApplyMat(m_Body.Get(), mat);
  ApplyMat(m_Ears.Get(), mat);
}

}  // namespace Quillmarch::Character
