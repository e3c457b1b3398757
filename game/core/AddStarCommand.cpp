#include "game/core/AddStarCommand.h"

#include "engine/io/Log.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/core/TaskProgressCommand.h"
#include "game/services/Constant.h"

namespace Quillmarch {

void AddStarCommand::Execute() {
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    engine::Log::Warning("AddStarCommand: no SDK bridge in this scene, so no video was offered for " +
                         std::to_string(m_StarCount) + " stars");
    return;
  }
  // The command object is gone when the reward arrives: the callback holds only the
  // amount and looks the model up in the run's one container.
  const int stars = m_StarCount;
  bridge->openVideo([stars, claim = m_Claim] {
    auto& proj = GameProj::Interface();
    proj.SendCommand(TaskProgressCommand("LookAds"));
    if (claim && !claim()) return;
    proj.GetModel<PlayerModel>().AddStars(stars);
  });
}

}  // namespace Quillmarch
