// gallery500: the renderer's frame cost. The Gallery scene with 500 extra boxes, drawn by
// the window front end (offscreen when no SDL_VIDEODRIVER is set), 1280x720, a fixed
// 1/60 s step. The front end prints the figures at exit:
//   stats: N frames, mean CPU frame time X ms (main thread, frame start to buffer swap;
//   Y ms wall clock), mean draw calls Z per frame
// The goals: a main-thread CPU time under 2 ms per frame, and on Mesa's software renderer
// (llvmpipe, 1280x720) a frame-to-frame wall time under 16.7 ms on an otherwise idle
// machine (llvmpipe draws on one thread per core, so a loaded machine inflates the wall).
// The still boxes' shadows come from a kept map and the boxes are drawn as a few merged
// meshes; --movers N adds N boxes that bob every frame (their shadows are drawn each frame
// over a copy of the kept map), and --no-kept-shadows / --no-merge switch those off, for
// comparisons within one binary.
// --screenshot FILE writes the last frame (--window WxH sets the size, 1280x720 by default).
//   usage: gallery500 [--frames N] [--boxes N] [--movers N] [--no-kept-shadows] [--no-merge]
//                     [--screenshot FILE] [--window WxH]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneManager.h"
#include "tools/sceneview/ExtraBoxes.h"

int main(int argc, char** argv) {
  int frames = 600;
  int boxes = 500;
  int movers = 0;
  bool keptShadows = true, merge = true;
  engine::FrontEndOptions options;
  for (int i = 1; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--frames") == 0 && hasValue) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--boxes") == 0 && hasValue) boxes = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--movers") == 0 && hasValue) movers = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--no-kept-shadows") == 0) keptShadows = false;
    else if (std::strcmp(argv[i], "--no-merge") == 0) merge = false;
    else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue) options.screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--window") == 0 && hasValue &&
             std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height) == 2 && options.width > 0 && options.height > 0)
      ++i;
    else {
      std::fprintf(stderr, "usage: gallery500 [--frames N] [--boxes N] [--movers N] [--no-kept-shadows] [--no-merge] [--screenshot FILE] [--window WxH]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  engine::Engine eng;
  options.title = "Quillmarch gallery500";
  options.stats = true;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "gallery500: no window could be opened\n");
    return 1;
  }
  engine::RenderModule& render = eng.GetModule<engine::RenderModule>();
  render.SetMergeStill(merge);
  if (auto* gl = dynamic_cast<engine::GLRenderBackend*>(&render.Backend())) gl->SetKeptShadows(keptShadows);
  const float dt = 1.0f / 60.0f;
  eng.Scenes().LoadSceneAsync("Gallery");
  eng.Tick(dt);  // the load completes at the end of the second frame
  eng.Tick(dt);
  sceneview::AddBoxes(boxes);
  std::vector<engine::GameObject*> bobbing;
  for (int i = 0; i < movers; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Mover" + std::to_string(i));
    go->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->SetMesh("Box");
    mr->SetMaterial(engine::Material::FromHex("#ff8c42"));
    bobbing.push_back(go);
  }
  int ran = 0;
  for (; ran < frames && frontEnd->BeginFrame(); ++ran) {
    for (size_t i = 0; i < bobbing.size(); ++i) {
      float t = static_cast<float>(ran) * dt + static_cast<float>(i);
      bobbing[i]->GetTransform().SetLocalPosition({-6.0f + 1.5f * static_cast<float>(i % 9), 1.2f + 0.5f * std::sin(t * 3.0f),
                                                   -2.0f + 1.5f * static_cast<float>(i / 9)});
    }
    eng.Tick(dt);
    frontEnd->EndFrame();
  }
  std::printf("gallery500: %d frames with %d extra boxes and %d moving ones (kept shadows %s, merged still batches %s), goals: "
              "mean CPU frame time under 2 ms, frame to frame under 16.7 ms\n",
              ran, boxes, movers, keptShadows ? "on" : "off", merge ? "on" : "off");
  std::fflush(stdout);
  frontEnd->Shutdown();
  return 0;
}
