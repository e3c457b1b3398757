/*
 * Turns a scene name from the launch options into the game to start, leaves that start in
 * Health::nextAction to be run later, and installs autoplay when asked for.
 */
#include "game/autoplay/LevelLaunch.h"

#include "engine/core/Engine.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/services/Health.h"

namespace Quillmarch::Autoplay {

namespace {
const bool g_ResetHooked = [] {
  // Without this, a start left by Apply would outlive an engine reset.
  engine::Engine::AddResetHook([] { Health::nextAction = nullptr; });
  return true;
}();
}  // namespace

std::string LevelLaunch::GameForScene(const std::string& sceneName) {
  if (sceneName.empty()) return "";
  const auto& rows = GameProj::Interface().GetSystem<GamePlaySystem>().GamePlayItems();
  // Scene names are tried over all rows first, so a scene match beats a game name in an earlier
  // row.
  for (const auto& row : rows)
    if (row->sceneName == sceneName) return row->gameName;
  for (const auto& row : rows)
    if (row->gameName == sceneName) return row->gameName;
  return "";
}

void LevelLaunch::Apply(const std::string& sceneName, bool autoplay, int matches) {
  const std::string game = GameForScene(sceneName);
  if (!game.empty()) {
    Health::nextSceneOverride.clear();
    // Captures the name by value because the action can outlive this call.
    Health::nextAction = [game] { GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({game}); };
  }
  // Negative means unspecified: one match for autoplay of a known game, otherwise none.
  if (matches < 0) matches = autoplay && !game.empty() ? 1 : 0;
  if (autoplay || matches > 0) Autoplay::Install(matches, autoplay);
}

}  // namespace Quillmarch::Autoplay
