/*
 * Reacts to PlayerResurrectionEvent without keeping state: player and UI are looked up at each
 * event, and either may be missing.
 */
#include "game/environment/hexo/HexoPlayerRevival.h"

#include "engine/arch/EventBus.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/PlayerController.h"
#include "game/core/Events.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoPlayerRevival);

void HexoPlayerRevival::Awake() {
  engine::EventBus::Global()
      .Register<PlayerResurrectionEvent>([](const PlayerResurrectionEvent& e) {
        if (auto* player = engine::FindObjectOfType<Character::PlayerController>()) {
          player->GetTransform().SetPosition(e.resurrectionPos);
          // Otherwise the speed gathered while falling would carry on from the new spot.
          if (engine::Rigidbody* body = player->rb()) body->SetVelocity({});
        }
        // Outside the player check, so the panel closes even when no player was found.
        if (UI::GameUI* ui = UI::GameUI::Instance()) ui->HidePanel<UI::ResurrectionPanel>();
      })
      .UnRegisterWhenGameObjectDestroyed(GetGameObject());
}

}  // namespace Quillmarch::Environment::Hexo
