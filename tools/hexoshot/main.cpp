// hexoshot: writes a screenshot of the hexagon arena in play, the player under autoplay,
// to judge how the floors read from the follow camera at any window size. Example:
//   SDL_VIDEODRIVER=offscreen hexoshot --frames 900 --window 2400x1080 --screenshot mid.png
// --lower F sets the player down on the middle floor at frame F (as a fall through a hole
// would, without the revival offer), to look at a lower floor with the one above it.
// --dt S plays S seconds per frame (fewer frames to draw for a shot late in the game).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: hexoshot [--frames N] [--dt S] [--lower F] [--seed N] [--screenshot FILE] [--window WxH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, lowerAt = -1;
  float dt = 1.0f / 60.0f;
  unsigned long long seed = 3;
  engine::FrontEndOptions options;
  options.title = "Quillmarch hexagon arena";
  options.width = 1280;
  options.height = 720;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--frames" && v) frames = std::atoi(argv[++i]);
    else if (a == "--lower" && v) lowerAt = std::atoi(argv[++i]);
    else if (a == "--dt" && v) dt = static_cast<float>(std::atof(argv[++i]));
    else if (a == "--seed" && v) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--screenshot" && v) options.screenshot = argv[++i];
    else if (a == "--window" && v) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return Usage();
    } else return Usage();
  }
  // A throwaway store: the shot must not depend on, or change, anyone's progress.
  engine::SettingsStore store(":memory:");
  engine::SettingsStore::SetCurrent(&store);
  engine::Random::SeedGlobal(seed);
  Quillmarch::Autoplay::HexoAutoplay::enabled = true;

  engine::Engine eng;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "hexoshot: no window could be opened; try SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
  Quillmarch::GameProj::Interface();
  eng.Scenes().LoadSceneAsync("Hexo");
  for (int f = 0; f < frames && !eng.QuitRequested(); ++f) {
    if (f == lowerAt)
      if (auto* p = engine::FindObjectOfType<Quillmarch::Character::PlayerController>()) {
        engine::Vector3 at = p->GetTransform().Position();
        p->GetTransform().SetPosition({at.x, 8.8f, at.z});
        if (auto* body = p->rb()) body->SetVelocity({});
      }
    if (!frontEnd->BeginFrame()) break;
    eng.Tick(dt);
    frontEnd->EndFrame();
  }
  frontEnd->Shutdown();
  engine::SettingsStore::SetCurrent(nullptr);
  return 0;
}
