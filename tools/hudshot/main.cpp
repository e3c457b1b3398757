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
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/PacManSceneController.h"
#include "game/ui/GameMenuPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/ResurrectionPanel.h"
#include "tools/shotkit/ShotTool.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: hudshot --panel countdown|hud|pause|pass|revive|stars [--scene NAME] [--count N]\n"
               "               [--frames N] [--screenshot FILE] [--window WxH] [--lang zh|en]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string panel, scene = "Gallery";
  int count = 12;
  shotkit::ShotOptions options;
  options.frames = -1;
  options.window.title = "Quillmarch in-game panels";
  options.window.width = 1280;
  options.window.height = 720;
  const bool parsed = shotkit::ParseOptions(argc, argv, options, [&](const std::string& a, const auto& next) {
    const char* v = nullptr;
    if (a == "--panel" && (v = next())) panel = v;
    else if (a == "--scene" && (v = next())) scene = v;
    else if (a == "--count" && (v = next())) count = std::atoi(v);
    else return false;
    return true;
  });
  if (!parsed) return Usage();
  // Frames to run: the countdown shown for a second, or the HUD up and then the panel.
  int frames = 0;
  if (panel == "countdown") frames = 70;
  else if (panel == "hud") frames = 240;
  else if (panel == "pause" || panel == "revive" || panel == "stars") frames = 240;
  else if (panel == "pass") frames = 270;
  else return Usage();
  if (options.frames >= 0) frames = options.frames;

  shotkit::ShotSession shot("hudshot", options);
  if (!shot.Open()) return 1;
  engine::Engine& eng = shot.Engine();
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
    return shot.Fail(e);
  }
  shot.Run(frames, dt, [&](int f) {
    if (f != 200 || !level) return;
    namespace Q = Quillmarch;
    auto* ui = Q::UI::GameUI::Instance();
    level->TriggerCount.SetValue(count);
    if (panel == "pause") ui->ShowPanel<Q::GameMenuPanel>();
    if (panel == "revive") ui->ShowPanel<Q::UI::ResurrectionPanel>();
    if (panel == "stars") ui->ShowPanel<Q::UI::GetMoneyPanel>();
    if (panel == "pass") level->FinishGame(0);
  });
  return 0;
}
