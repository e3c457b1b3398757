/*
 * Opens the results panel, then takes the current skin's id from the player model through the
 * store system's lookup and the material load to the matching renderers.
 */
#include "game/ui/SummarySceneController.h"

#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameProj.h"
#include "game/core/ModelItem.h"
#include "game/core/PlayerModel.h"
#include "game/core/StoreSystem.h"
#include "game/ui/GameSummaryPanel.h"
#include "game/ui/GameUI.h"

namespace Quillmarch {

QM_REGISTER_COMPONENT(SummarySceneController);

void SummarySceneController::Start() {
  // Without a UI instance only the panel is skipped; the bean is still dressed.
  if (auto* ui = UI::GameUI::Instance()) ui->ShowPanel<UI::GameSummaryPanel>();
  UpdateModel(GameProj::Interface().GetModel<PlayerModel>().currentModel.Value());
}

void SummarySceneController::UpdateModel(const std::string& uuid) {
  const ModelItem* item = GameProj::Interface().GetSystem<StoreSystem>().GetModelItem(uuid);
  if (!item) {
    engine::Log::Warning("SummarySceneController: no skin \"" + uuid + "\" in the skin catalogue; the bean keeps its look");
    return;
  }
  engine::MaterialPtr skin = engine::Material::Load("ModelSkinMat/" + item->modelName);
  if (!skin) return;  // Load has named the missing file
  // Both early exits come before this loop, so a failed lookup or load never leaves the bean half
  // dressed. Part names must match exactly, case included.
  for (auto* r : GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    const std::string& part = r->GetGameObject().Name();
    if (part == "Body" || part == "Ears") r->SetMaterial(skin);
  }
}

}  // namespace Quillmarch
