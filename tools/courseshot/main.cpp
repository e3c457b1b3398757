// courseshot: plays one course level under the computer player and writes what the
// follow camera sees at chosen moments, to judge a level's look at any window size:
//   SDL_VIDEODRIVER=offscreen courseshot --level Race --window 2400x1080 --at 6,25,44 --out /tmp/race
// writes /tmp/race-6.png, /tmp/race-25.png and /tmp/race-44.png (seconds of game time
// from the start of the match; the level starts after the 3 s match-making wait). Frames
// between the shots are played without drawing the world, which is what makes a shot
// late in a run affordable on a software renderer.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/FindObjects.h"
#include "game/autoplay/CourseAutoplay.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"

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
  uint64_t seed = 1;
  engine::FrontEndOptions options;
  options.title = "Quillmarch course shots";
  options.width = 1280;
  options.height = 720;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--level" && v) level = argv[++i];
    else if (a == "--out" && v) out = argv[++i];
    else if (a == "--seed" && v) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--at" && v) {
      std::stringstream list(argv[++i]);
      for (std::string item; std::getline(list, item, ',');) at.push_back(std::strtof(item.c_str(), nullptr));
    } else if (a == "--window" && v) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return Usage();
    } else return Usage();
  }
  if (level.empty() || out.empty() || at.empty()) return Usage();

  engine::Random::SeedGlobal(seed);
  // A throwaway store: the shots must not depend on, or change, anyone's progress.
  engine::SettingsStore store(":memory:");
  engine::SettingsStore::SetCurrent(&store);
  Quillmarch::Autoplay::CourseAutoplay::enabled = true;

  engine::Engine eng;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "courseshot: no window could be opened; try SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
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
      if (!frontEnd->BeginFrame()) break;
      eng.Tick(dt);
      if (!draw) continue;
      frontEnd->EndFrame();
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
    std::fprintf(stderr, "courseshot: %s\n", e.what());
    code = 1;
  }
  frontEnd->Shutdown();
  engine::SettingsStore::SetCurrent(nullptr);
  return code;
}
