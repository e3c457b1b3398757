// matchshot: starts a match from the main menu and writes the match-making screen as it
// looks after a number of frames, while the first game's scene is still waiting to load.
// Two shots a second apart show the thumbnail strip moving. Example:
//   SDL_VIDEODRIVER=offscreen matchshot --frames 90 --screenshot match_a.png
//   SDL_VIDEODRIVER=offscreen matchshot --frames 150 --screenshot match_b.png
// The wait is 3 s (180 frames at 60 Hz); asking for more frames runs into the load.
#include <cstdio>
#include <string>

#include "engine/scene/SceneManager.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "tools/shotkit/ShotTool.h"

int main(int argc, char** argv) {
  shotkit::ShotOptions options;
  options.frames = 90;
  options.window.title = "Quillmarch match-making screen";
  options.window.width = 1280;
  options.window.height = 720;
  if (!shotkit::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: matchshot [--frames N] [--screenshot FILE] [--window WxH] [--lang zh|en]\n");
    return 2;
  }
  shotkit::ShotSession shot("matchshot", options);
  if (!shot.Open()) return 1;
  const float dt = 1.0f / 60.0f;
  try {
    Quillmarch::GameProj::Interface();
    shot.Engine().Scenes().LoadSceneAsync("MainMenu");
    // The load completes at the end of the second frame and the menu panel is shown by
    // the scene's first Start; a player presses Play on a menu already there.
    for (int f = 0; f < 4; ++f) shot.Engine().Tick(dt);
    Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>().StartGame({"Race", "Ice", "Last"});
  } catch (const std::exception& e) {
    return shot.Fail(e);
  }
  shot.Run(options.frames, dt);
  return 0;
}
