// hudshot: writes a screenshot of one in-game panel over a scene, reached the way the
// game reaches it, to judge the panels' look at any window size. Example:
//   SDL_VIDEODRIVER=offscreen hudshot --panel hud --window 2400x1080 --screenshot hud.png
// Panels: countdown (a level starts: the preparation countdown), hud (the countdown has
// ended), pause (the pause menu over the HUD), pass (the qualification banner), revive
// (the revival offer), stars (the star offer). The default scene is the gallery; a level
// controller for a pea level is added to it, so the HUD has a goal and a counter. A level
// scene with a catalogue row is reached through a one-game match of it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrontEnd.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/PacManSceneController.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/ResurrectionPanel.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: hudshot --panel countdown|hud|pause|pass|revive|stars [--scene NAME] [--count N]\n"
               "               [--screenshot FILE] [--window WxH] [--lang zh|en]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string panel, scene = "Gallery", lang = "zh";
  int count = 12;
  engine::FrontEndOptions options;
  options.title = "Quillmarch in-game panels";
  options.width = 1280;
  options.height = 720;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--panel" && v) panel = argv[++i];
    else if (a == "--scene" && v) scene = argv[++i];
    else if (a == "--count" && v) count = std::atoi(argv[++i]);
    else if (a == "--screenshot" && v) options.screenshot = argv[++i];
    else if (a == "--lang" && v) lang = argv[++i];
    else if (a == "--window" && v) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return Usage();
    } else return Usage();
  }
  // Frames to run: the countdown shown for a second, or the HUD up and then the panel.
  int frames = 0;
  if (panel == "countdown") frames = 70;
  else if (panel == "hud") frames = 240;
  else if (panel == "pause" || panel == "revive" || panel == "stars") frames = 240;
  else if (panel == "pass") frames = 270;
  else return Usage();

  // A throwaway store: the shot must not depend on, or change, anyone's progress.
  engine::SettingsStore store(":memory:");
  engine::SettingsStore::SetCurrent(&store);
  store.SetString("lang", lang);

  engine::Engine eng;
  std::unique_ptr<engine::FrontEnd> frontEnd = engine::FrontEnd::CreateWindow();
  if (!frontEnd || !frontEnd->Init(eng, options)) {
    std::fprintf(stderr, "hudshot: no window could be opened; try SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
  const float dt = 1.0f / 60.0f;
  Quillmarch::GameSceneController* level = nullptr;
  try {
    // A level with a catalogue row is played as a one-game match, so the panels show that
    // game's own tip, goal and target; any other scene is loaded as it is.
    auto& play = Quillmarch::GameProj::Interface().GetSystem<Quillmarch::GamePlaySystem>();
    Quillmarch::GamePlayItemPtr row;
    for (const auto& item : play.GamePlayItems())
      if (item->sceneName == scene) row = item;
    if (row) {
      play.StartGame({row->gameName});
      for (int i = 0; i < 1200 && eng.Scenes().ActiveSceneName() != scene; ++i) eng.Tick(dt);
    } else {
      eng.Scenes().LoadSceneAsync(scene);
    }
    eng.Tick(dt);
    eng.Tick(dt);
    if (!Quillmarch::GameSceneController::Find())
      engine::GameObject::Create("Level")->AddComponent<Quillmarch::Environment::PacMan::PacManSceneController>();
    level = Quillmarch::GameSceneController::Find();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hudshot: %s\n", e.what());
    frontEnd->Shutdown();
    return 1;
  }
  for (int f = 0; f < frames && !eng.QuitRequested(); ++f) {
    if (f == 200 && level) {
      namespace Q = Quillmarch;
      auto* ui = Q::UI::GameUI::Instance();
      level->TriggerCount.SetValue(count);
      if (panel == "pause") ui->ShowPanel<Q::GameMenuPanel>();
      if (panel == "revive") ui->ShowPanel<Q::UI::ResurrectionPanel>();
      if (panel == "stars") ui->ShowPanel<Q::UI::GetMoneyPanel>();
      if (panel == "pass") level->FinishGame(0);
    }
    if (!frontEnd->BeginFrame()) break;
    eng.Tick(dt);
    frontEnd->EndFrame();
  }
  frontEnd->Shutdown();
  engine::SettingsStore::SetCurrent(nullptr);
  return 0;
}
