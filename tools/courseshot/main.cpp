// courseshot: plays one level (a course, an arena or the hexagon floors) under the
// computer player and writes what the follow camera sees at chosen moments, to judge a
// level's look at any window size:
//   SDL_VIDEODRIVER=offscreen courseshot --level Race --window 2400x1080 --at 6,25,44 --out /tmp/race
// writes /tmp/race-6.png, /tmp/race-25.png and /tmp/race-44.png (seconds of game time
// from the start of the match; the level starts after the 3 s match-making wait). Frames
// between the shots are played without drawing the world, which is what makes a shot
// late in a run affordable on a software renderer.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/FindObjects.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/autoplay/HexoAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "tools/shotkit/ShotTool.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: courseshot --level NAME --at S[,S...] --out PREFIX [--window WxH] [--seed N]\n");
  return 2;
}

/// Switches every camera of the loaded scenes on or off (off: the frame draws no world).
void Cameras(bool on) {
  for (engine::Camera* c : engine::FindObjectsOfType<engine::Camera>(true)) c->SetEnabled(on);
}

}  // namespace

int main(int argc, char** argv) {
  std::string level, out;
  std::vector<float> at;
  shotkit::ShotOptions options;
  options.window.title = "Quillmarch course shots";
  options.window.width = 1280;
  options.window.height = 720;
  const bool parsed = shotkit::ParseOptions(argc, argv, options, [&](const std::string& a, const auto& next) {
    const char* v = nullptr;
    if (a == "--level" && (v = next())) level = v;
    else if (a == "--out" && (v = next())) out = v;
    else if (a == "--at" && (v = next())) {
      std::stringstream list(v);
      for (std::string item; std::getline(list, item, ',');) at.push_back(std::strtof(item.c_str(), nullptr));
    } else return false;
    return true;
  });
  if (!parsed || level.empty() || out.empty() || at.empty()) return Usage();

  engine::Random::SeedGlobal(options.seed);
  Quillmarch::Autoplay::CourseAutoplay::enabled = true;
  Quillmarch::Autoplay::HexoAutoplay::enabled = true;
  shotkit::ShotSession shot("courseshot", options);
  if (!shot.Open()) return 1;
  // The arena levels are played by the general computer player (it also answers the
  // countdown and the banners), so a pea level is shot in play too.
  Quillmarch::Autoplay::Autoplay::Install(0);
  engine::Engine& eng = shot.Engine();
  int code = 0;
  try {
    Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>().StartGame({level});
    const float dt = 1.0f / 60.0f;
    size_t next = 0;
    for (int f = 0; next < at.size() && !eng.QuitRequested(); ++f) {
      const float t = static_cast<float>(f) * dt;
      // The world is drawn from two frames before a shot, so the frame shot is a steady one.
      const bool draw = t + 2.5f * dt >= at[next];
      Cameras(draw);
      if (!shot.FrontEnd().BeginFrame()) break;
      eng.Tick(dt);
      if (!draw) continue;
      shot.FrontEnd().EndFrame();
      if (t + 0.5f * dt < at[next]) continue;
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      const std::string file = out + "-" + std::to_string(static_cast<int>(at[next])) + ".png";
      if (eng.GetModule<engine::RenderModule>().Backend().ReadPixels(rgba, w, h) &&
          engine::TextureLoader::WritePng(file, w, h, rgba.data()))
        std::printf("courseshot: %s (%dx%d, t=%.1f s)\n", file.c_str(), w, h, t);
      else {
        std::fprintf(stderr, "courseshot: %s could not be written\n", file.c_str());
        code = 1;
      }
      ++next;
    }
  } catch (const std::exception& e) {
    code = shot.Fail(e);
  }
  return code;
}
