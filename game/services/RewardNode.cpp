/*
 * Keeps its object alive across scene loads, so a video reward reported after a scene change still
 * reaches the bridge that is live by then.
 */
#include "game/services/RewardNode.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/services/Constant.h"

QM_REGISTER_COMPONENT(RewardNode);

void RewardNode::Start() { engine::Engine::Current().Scenes().DontDestroyOnLoad(GetGameObject()); }

void RewardNode::RewardSuccess() {
  engine::Log::Info("RewardSuccess");
  // With no live bridge the report is only logged.
  if (Constant* bridge = Constant::instance.Get()) bridge->RaiseReward();
}
