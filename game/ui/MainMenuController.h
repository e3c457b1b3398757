#pragma once
// The main-menu scene's controller: shows the main menu when the scene starts and dresses
// the displayed bean in the worn skin, again at every skin change (the store's commands).
// The bean is any descendant model with "Body" and "Ears" renderers (the engine's bean
// meshes or the character template); both take the skin's material "ModelSkinMat/<ResName>".
#include <string>

#include "engine/scene/Component.h"

namespace Quillmarch {

class PlayerModel;

class MainMenuController final : public engine::Component {
 public:
  void Start() override;

  /// Puts the material of skin `uuid` on the model's body and ears; an id the catalogue
  /// lacks, or a missing material, leaves the model as it is (with a warning).
  void UpdateModel(const std::string& uuid);
  /// The skin the model was last dressed in ("" before the first).
  const std::string& DressedIn() const { return m_Dressed; }

 private:
  PlayerModel* m_PlayerModel = nullptr;
  std::string m_Dressed;
};

}  // namespace Quillmarch
