// level_pac: the Pac_Sand level under the computer player, headless at 60 frames a second,
// for 120 simulated seconds from the frame the level's scene is first up (countdown, play
// and, once a game ends, the results screen and the next game by its restart button).
// Prints one line:
//   level_pac frames=<n> wall_ms=<ms> us_per_frame=<mean> realtime_x=<simulated seconds per wall second>
// With --games it also prints each finished game's and match's result line as it comes.
// The navmesh bake is kept on disk next to the bench, as the game keeps it in its cache
// folder, so a run after the first takes the level's tile from there; --cold leaves the
// disk alone and bakes, as a player's first run does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSimulated = 120.0f;
}  // namespace

int main(int argc, char** argv) {
  setenv("QM_QUIET_LOG", "1", 1);
  bool games = false, cold = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--games") == 0) games = true;
    else if (std::strcmp(argv[i], "--cold") == 0) cold = true;
    else {
      std::fprintf(stderr, "level_pac: unknown option %s (known: --games, --cold)\n", argv[i]);
      return 2;
    }
  }
  if (!cold) NavMesh::SetBakeFolder(std::filesystem::absolute(argv[0]).parent_path() / "level_pac.navmesh");
  Random::SeedGlobal(1);
  SettingsStore store(":memory:");
  SettingsStore::SetCurrent(&store);
  int frames = 0;
  double wall = 0.0;
  {
    Engine eng;
    auto fe = FrontEnd::CreateHeadless();
    fe->Init(eng, {});
    auto& autoplay = Quillmarch::Autoplay::Autoplay::Install(0);
    autoplay.output = [games](const std::string& line) {
      if (games) std::printf("%s\n", line.c_str());
    };
    Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>().StartGame({"Pac_Sand"});
    // The match-making screen first; the clock starts with the level.
    for (int i = 0; i < 600 && eng.Scenes().ActiveSceneName() != "Pac_Sand"; ++i) eng.Tick(kFrame);
    if (eng.Scenes().ActiveSceneName() != "Pac_Sand") {
      std::fprintf(stderr, "level_pac: the Pac_Sand scene never came up\n");
      return 1;
    }
    const int total = static_cast<int>(kSimulated / kFrame + 0.5f);
    const auto t0 = WallClock::now();
    for (; frames < total; ++frames) eng.Tick(kFrame);
    wall = std::chrono::duration<double>(WallClock::now() - t0).count();
    fe->Shutdown();
  }
  Engine::ResetProcessState();
  SettingsStore::SetCurrent(nullptr);
  std::printf("level_pac frames=%d wall_ms=%.1f us_per_frame=%.1f realtime_x=%.1f\n", frames, wall * 1000.0, wall * 1e6 / frames,
              frames * kFrame / wall);
  return 0;
}
