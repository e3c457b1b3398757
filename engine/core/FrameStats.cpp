/*
 * Judges from the scene manager whether a frame counts: a load in progress rules it out, and an
 * empty name excludes no scene.
 */
#include "engine/core/FrameStats.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

namespace engine {

bool FrameStats::Steady(Engine& engine, const std::string& excludedScene) {
  SceneManager& scenes = engine.Scenes();
  if (scenes.IsLoading()) return false;
  return excludedScene.empty() || scenes.ActiveSceneName() != excludedScene;
}

}  // namespace engine
