// gallery500: the renderer's frame cost. The Gallery scene with 500 extra boxes, drawn by
// the window front end (offscreen when no SDL_VIDEODRIVER is set), 1280x720, a fixed
// 1/60 s step. The front end prints the figures at exit:
//   stats: N frames, mean CPU frame time X ms (main thread, frame start to buffer swap;
//   Y ms wall clock), mean draw calls Z per frame
// The goals: a main-thread CPU time under 2 ms per frame, and on Mesa's software renderer
// (llvmpipe, 1280x720) a frame-to-frame wall time under 16.7 ms on an otherwise idle
// machine (llvmpipe draws on one thread per core, so a loaded machine inflates the wall).
//   usage: gallery500 [--frames N] [--boxes N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/scene/SceneManager.h"
#include "tools/sceneview/ExtraBoxes.h"

int main(int argc, char** argv) {
  int frames = 600;
  int boxes = 500;
  for (int i = 1; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--frames") == 0 && hasValue) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--boxes") == 0 && hasValue) boxes = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: gallery500 [--frames N] [--boxes N]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  engine::Engine eng;
  engine::FrontEndOptions options;
  options.title = "Quillmarch gallery500";
  options.stats = true;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "gallery500: no window could be opened\n");
    return 1;
  }
  const float dt = 1.0f / 60.0f;
  eng.Scenes().LoadSceneAsync("Gallery");
  eng.Tick(dt);  // the load completes at the end of the second frame
  eng.Tick(dt);
  sceneview::AddBoxes(boxes);
  int ran = 0;
  for (; ran < frames && frontEnd->BeginFrame(); ++ran) {
    eng.Tick(dt);
    frontEnd->EndFrame();
  }
  std::printf("gallery500: %d frames with %d extra boxes, goals: mean CPU frame time under 2 ms, frame to frame under 16.7 ms\n",
              ran, boxes);
  std::fflush(stdout);
  frontEnd->Shutdown();
  return 0;
}
