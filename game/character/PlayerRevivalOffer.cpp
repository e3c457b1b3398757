#include "game/character/PlayerRevivalOffer.h"

#include "engine/scene/Ref.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "game/core/TaskProgressCommand.h"
#include "game/flow/GameSceneController.h"
#include "game/services/Constant.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResurrectionPanel.h"

namespace Quillmarch::Character {

namespace {
const bool g_Installed = [] {
  PlayerController::SetRevivalOffer(&PlayerRevivalOffer::Offer);
  return true;
}();

void ReviveAndClose(const engine::Ref<PlayerController>& player) {
  if (player) player->ReviveAtCheckpoint();
  // A paid revival counts for the daily tasks: one revival, and one video watched.
  auto& proj = GameProj::Interface();
  proj.SendCommand(TaskProgressCommand("Resurrection"));
  proj.SendCommand(TaskProgressCommand("LookAds"));
  if (UI::GameUI* ui = UI::GameUI::Instance()) ui->HidePanel<UI::ResurrectionPanel>();
}
}  // namespace

void PlayerRevivalOffer::Offer(PlayerController& player) {
  (void)g_Installed;
  UI::GameUI* ui = GameSceneController::Find() ? UI::GameUI::Instance() : nullptr;
  if (!ui) {
    player.ReviveAtCheckpoint();
    return;
  }
  auto* panel = ui->ShowPanel<UI::ResurrectionPanel>();
  if (!panel) {
    player.ReviveAtCheckpoint();
    return;
  }
  engine::Ref<PlayerController> who(&player);
  panel->agreeEvent.AddListener([who] {
    // The completion may come while the panel holds the game clock at 0; nothing here waits on it.
    if (Constant* sdk = Constant::instance.Get())
      sdk->openVideo([who] { ReviveAndClose(who); });
    else
      ReviveAndClose(who);
  });
}

}  // namespace Quillmarch::Character
