/*
 * On start the main menu is shown, the model is dressed in the current skin, and a handler is
 * registered for later changes. Both ways lead to UpdateModel, which finds the catalogue item,
 * loads its material and has DressParts put it on the matching renderers.
 */
#include "game/ui/MainMenuController.h"

#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/ui/GameUI.h"
#include "game/ui/MainMenuPanel.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(MainMenuController);

namespace {

// Walks the whole subtree, also below a match, so the parts may sit at any depth; objects with
// other names keep their material.
void DressParts(engine::GameObject& go, const engine::MaterialPtr& mat) {
  if (go.Name() == "Body" || go.Name() == "Ears")
    if (auto* r = go.GetComponent<engine::MeshRenderer>()) r->SetMaterial(mat);
  for (auto& ch : go.Children()) DressParts(*ch, mat);
}

}  // namespace

void MainMenuController::Start() {
  if (UI::GameUI* ui = UI::GameUI::Instance()) ui->ShowPanel<UI::MainMenuPanel>();
  m_PlayerModel = &GameProj::Interface().GetModel<PlayerModel>();
  UpdateModel(m_PlayerModel->currentModel.Value());
  // The handler captures this, so it is removed together with the object; otherwise a later skin
  // change would call into a destroyed component.
  m_PlayerModel->currentModel.Register([this](const std::string& id) { UpdateModel(id); })
      .UnRegisterWhenGameObjectDestroyed(*this);
}

void MainMenuController::UpdateModel(const std::string& uuid) {
  const ModelItem* item = GameProj::Interface().GetSystem<StoreSystem>().GetModelItem(uuid);
  if (!item) {
    engine::Log::Warning("MainMenuController: the skin catalogue has no skin \"" + uuid + "\"; the model keeps its look");
    return;
  }
  engine::MaterialPtr mat = engine::Material::Load("ModelSkinMat/" + item->modelName);
  if (!mat) return;  // Load has named the missing material
  for (auto& ch : GetGameObject().Children()) DressParts(*ch, mat);
  // Reached only once both item and material were found, so a failed change keeps the earlier id.
  m_Dressed = uuid;
}

}  // namespace Quillmarch
