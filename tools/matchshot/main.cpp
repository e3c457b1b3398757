// matchshot: starts a match from the main menu and writes the match-making screen as it
// looks after a number of frames, while the first game's scene is still waiting to load.
// Two shots a second apart show the thumbnail strip moving. Example:
//   SDL_VIDEODRIVER=offscreen matchshot --frames 90 --screenshot match_a.png
//   SDL_VIDEODRIVER=offscreen matchshot --frames 150 --screenshot match_b.png
// The wait is 3 s (180 frames at 60 Hz); asking for more frames runs into the load.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: matchshot [--frames N] [--screenshot FILE] [--window WxH] [--lang zh|en]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 90;
  std::string lang = "zh";
  engine::FrontEndOptions options;
  options.title = "Quillmarch match-making screen";
  options.width = 1280;
  options.height = 720;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--frames" && v) frames = std::atoi(argv[++i]);
    else if (a == "--screenshot" && v) options.screenshot = argv[++i];
    else if (a == "--lang" && v) lang = argv[++i];
    else if (a == "--window" && v) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return Usage();
    } else return Usage();
  }

  // A throwaway store: the shot must not depend on, or change, anyone's progress.
  engine::SettingsStore store(":memory:");
  engine::SettingsStore::SetCurrent(&store);
  store.SetString("lang", lang);

  engine::Engine eng;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "matchshot: no window could be opened; try SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
  const float dt = 1.0f / 60.0f;
  try {
    Quillmarch::GameProj::Interface();
    eng.Scenes().LoadSceneAsync("MainMenu");
    // The load completes at the end of the second frame and the menu panel is shown by
    // the scene's first Start; a player presses Play on a menu already there.
    for (int f = 0; f < 4; ++f) eng.Tick(dt);
    Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>().StartGame({"Race", "Ice", "Last"});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "matchshot: %s\n", e.what());
    frontEnd->Shutdown();
    return 1;
  }
  for (int f = 0; f < frames && !eng.QuitRequested(); ++f) {
    if (!frontEnd->BeginFrame()) break;
    eng.Tick(dt);
    frontEnd->EndFrame();
  }
  frontEnd->Shutdown();
  engine::SettingsStore::SetCurrent(nullptr);
  return 0;
}
