// hexoshot: writes a screenshot of the hexagon arena in play, the player under autoplay,
// to judge how the floors read from the follow camera at any window size. Example:
//   SDL_VIDEODRIVER=offscreen hexoshot --frames 900 --window 2400x1080 --screenshot mid.png
// --lower F sets the player down on the middle floor at frame F (as a fall through a hole
// would, without the revival offer), to look at a lower floor with the one above it.
// --dt S plays S seconds per frame (fewer frames to draw for a shot late in the game).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/io/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "tools/shotkit/ShotTool.h"

int main(int argc, char** argv) {
  int lowerAt = -1;
  float dt = 1.0f / 60.0f;
  shotkit::ShotOptions options;
  options.frames = 600;
  options.seed = 3;
  options.window.title = "Quillmarch hexagon arena";
  options.window.width = 1280;
  options.window.height = 720;
  const bool parsed = shotkit::ParseOptions(argc, argv, options, [&](const std::string& a, const auto& next) {
    const char* v = nullptr;
    if (a == "--lower" && (v = next())) lowerAt = std::atoi(v);
    else if (a == "--dt" && (v = next())) dt = static_cast<float>(std::atof(v));
    else return false;
    return true;
  });
  if (!parsed) {
    std::fprintf(stderr, "usage: hexoshot [--frames N] [--dt S] [--lower F] [--seed N] [--screenshot FILE] [--window WxH]\n");
    return 2;
  }
  engine::Random::SeedGlobal(options.seed);
  Quillmarch::Autoplay::HexoAutoplay::enabled = true;

  shotkit::ShotSession shot("hexoshot", options);
  if (!shot.Open()) return 1;
  Quillmarch::GameProj::Interface();
  shot.Engine().Scenes().LoadSceneAsync("Hexo");
  shot.Run(options.frames, dt, [&](int f) {
    if (f != lowerAt) return;
    if (auto* p = engine::FindObjectOfType<Quillmarch::Character::PlayerController>()) {
      engine::Vector3 at = p->GetTransform().Position();
      p->GetTransform().SetPosition({at.x, 8.8f, at.z});
      if (auto* body = p->rb()) body->SetVelocity({});
    }
  });
  return 0;
}
