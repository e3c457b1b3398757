#pragma once
// The look of a character: its body and ears renderers and the skin they wear. The
// player's model wears the skin selected in the store (a player expects to see the skin
// they chose), as the bots' models do; a skin id the catalogue does not know leaves the
// look unchanged.
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace engine

namespace Quillmarch::Character {

class CharacterModelController final : public engine::Component {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> m_Body;
  engine::Ref<engine::SkinnedMeshRenderer> m_Ears;

  /// Dresses body and ears in the skin with this id ("ModelSkinMat/" + its material name).
  void UpdateModel(const std::string& uuid);
  /// Replaces the renderer's materials by [mat] when both are present.
  static void ApplyMat(engine::MeshRenderer* mr, const engine::MaterialPtr& mat);
  /// The skin's material, or null when the id or the material is unknown.
  static engine::MaterialPtr SkinMaterial(const std::string& uuid);

  void Reflect(engine::FieldVisitor& v) override;
};

/// The bots' model: renderers found on "Body/Raredi11" and "Ears/Raredi11_ears".
class Old_CharacterModelController final : public engine::Component {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> m_Body;
  engine::Ref<engine::SkinnedMeshRenderer> m_Ears;

  void UpdateModel(const std::string& uuid);
  static void ApplyMat(engine::MeshRenderer* mr, const engine::MaterialPtr& mat) { CharacterModelController::ApplyMat(mr, mat); }
};

}  // namespace Quillmarch::Character
