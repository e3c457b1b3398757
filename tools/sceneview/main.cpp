// sceneview: opens a scene in the window front end (or headless) and runs it for a
// number of frames; for looking at levels, writing preview screenshots and measuring
// frame cost. Examples:
//   SDL_VIDEODRIVER=offscreen sceneview --scene Gallery --frames 30 --screenshot gallery.png
//   SDL_VIDEODRIVER=offscreen sceneview --scene Gallery --frames 600 --stats --extra-boxes 500
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tools/sceneview/ExtraBoxes.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sceneview [--scene NAME] [--frames N] [--frame-time S] [--screenshot FILE]\n"
               "                 [--window WxH] [--fullscreen] [--stats] [--headless] [--extra-boxes N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene = "Gallery";
  int frames = 60;
  float frameTime = 1.0f / 60.0f;
  int extraBoxes = 0;
  bool headless = false;
  engine::FrontEndOptions options;
  options.title = "Quillmarch scene view";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--scene" && (v = next())) scene = v;
    else if (a == "--frames" && (v = next())) frames = std::atoi(v);
    else if (a == "--frame-time" && (v = next())) frameTime = static_cast<float>(std::atof(v));
    else if (a == "--screenshot" && (v = next())) options.screenshot = v;
    else if (a == "--extra-boxes" && (v = next())) extraBoxes = std::atoi(v);
    else if (a == "--window" && (v = next())) {
      if (std::sscanf(v, "%dx%d", &options.width, &options.height) != 2) return Usage();
    } else if (a == "--fullscreen") options.fullscreen = true;
    else if (a == "--stats") options.stats = true;
    else if (a == "--headless") headless = true;
    else return Usage();
  }

  engine::Engine eng;
  std::unique_ptr<engine::FrontEnd> frontEnd = headless ? engine::FrontEnd::CreateHeadless() : engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "sceneview: no window could be opened; try SDL_VIDEODRIVER=offscreen or --headless\n");
    return 1;
  }
  try {
    eng.Scenes().LoadSceneAsync(scene);
  } catch (const engine::SceneFileError& e) {
    std::fprintf(stderr, "sceneview: %s\n", e.what());
    frontEnd->Shutdown();
    return 1;
  }
  // The load completes at the end of the second frame; add the boxes into that scene.
  eng.Tick(frameTime);
  eng.Tick(frameTime);
  if (extraBoxes > 0) sceneview::AddBoxes(extraBoxes);
  double tickSeconds = 0;
  int ticks = 0;
  for (int f = 0; f < frames && !eng.QuitRequested(); ++f) {
    if (!frontEnd->BeginFrame()) break;
    auto t0 = std::chrono::steady_clock::now();
    eng.Tick(frameTime);
    tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++ticks;
    frontEnd->EndFrame();
  }
  if (options.stats && ticks)
    std::printf("sceneview: %s front end, %d frames, mean engine tick %.3f ms\n", frontEnd->Name(), ticks, tickSeconds * 1000.0 / ticks);
  frontEnd->Shutdown();
  return 0;
}
