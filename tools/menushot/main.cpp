// menushot: opens the main menu with a sample of progress (stars, owned skins, task
// progress) and writes one screen as it looks after a number of frames: the main menu,
// the store (scrolled to the top or to its locked list), the map modes, the daily tasks,
// the settings (one section of it) or the star offer. Example:
//   SDL_VIDEODRIVER=offscreen menushot --screen store --window 2400x1080 --screenshot store.png
//   menushot --screen settings --section Camera --keys Down,Right,Right --set uiScale=1.5
// --keys presses keys 8 frames apart from frame 30 (Up Down Left Right Enter Escape) to show
// the keyboard focus; --set stores a setting first (a number with a point is a float).
// A throwaway in-memory store keeps anyone's progress out of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"  // before the scroll view: its header needs the complete type
#include "engine/ui/ScrollRect.h"
#include "game/core/GameProj.h"
#include "game/core/TaskModel.h"
#include "game/ui/ConfigPanel.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GetMoneyPanel.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/MapModePanel.h"
#include "game/ui/StorePanel.h"
#include "game/ui/TaskPanel.h"
#include "tools/shotkit/ShotTool.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: menushot [--screen main|store|store-locked|mapmode|tasks|settings|getmoney] [--frames N]\n"
               "                [--screenshot FILE] [--window WxH] [--lang zh|en] [--focus N]\n"
               "                [--section NAME] [--keys K,K,...] [--set KEY=VALUE]...\n");
  return 2;
}

void SampleProgress(engine::SettingsStore& store) {
  store.SetInt("starCount", 740);
  store.SetString("playerModels", R"(["10000001","10000004","10000007","10000011"])");
  store.SetString("currentModel", "10000007");
  store.SetFloat("bgmVolume", 0.0f);
  // Today's tasks: the second set, one finished and waiting, one under way.
  auto tasks = Quillmarch::TaskModel::TaskSets()[1];
  tasks[0].CurrentCount = 3;
  tasks[1].CurrentCount = 2;
  store.SetString("dailyTaskDate", Quillmarch::TaskModel::DateKey(Quillmarch::TaskModel::Today()));
  store.SetString("dailyTask", Quillmarch::TaskModel::Encode(tasks));
}

}  // namespace

int main(int argc, char** argv) {
  int focusSteps = 0;
  std::string screen = "main", section;
  std::vector<engine::Key> keys;
  std::vector<std::pair<std::string, std::string>> sets;
  shotkit::ShotOptions options;
  options.window.title = "Quillmarch menus";
  options.window.width = 1280;
  options.window.height = 720;
  const bool parsed = shotkit::ParseOptions(argc, argv, options, [&](const std::string& a, const auto& next) {
    const char* v = nullptr;
    if (a == "--screen" && (v = next())) screen = v;
    else if (a == "--focus" && (v = next())) focusSteps = std::atoi(v);
    else if (a == "--section" && (v = next())) section = v;
    else if (a == "--keys" && (v = next())) {
      std::string list = v;
      for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        std::string k = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? list.size() + 1 : comma + 1;
        if (k == "Up") keys.push_back(engine::Key::Up);
        else if (k == "Down") keys.push_back(engine::Key::Down);
        else if (k == "Left") keys.push_back(engine::Key::Left);
        else if (k == "Right") keys.push_back(engine::Key::Right);
        else if (k == "Enter") keys.push_back(engine::Key::Enter);
        else if (k == "Escape") keys.push_back(engine::Key::Escape);
        else return false;
      }
    } else if (a == "--set" && (v = next())) {
      std::string kv = v;
      size_t eq = kv.find('=');
      if (eq == std::string::npos) return false;
      sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else return false;
    return true;
  });
  if (!parsed) return Usage();

  shotkit::ShotSession shot("menushot", options);
  SampleProgress(shot.Store());
  for (auto& [key, value] : sets) {
    if (value.find('.') != std::string::npos) shot.Store().SetFloat(key, std::strtof(value.c_str(), nullptr));
    else shot.Store().SetInt(key, std::atoi(value.c_str()));
  }
  if (!shot.Open()) return 1;
  engine::Engine& eng = shot.Engine();
  const float dt = 1.0f / 60.0f;
  using namespace Quillmarch::UI;
  try {
    Quillmarch::GameProj::Interface();
    eng.Scenes().LoadSceneAsync("MainMenu");
    // The scene loads and its controller shows the menu.
    for (int i = 0; i < 600 && !(GameUI::Instance() && GameUI::Instance()->GetPanel<MainMenuPanel>()); ++i) eng.Tick(dt);
    for (int i = 0; i < 5; ++i) eng.Tick(dt);
    GameUI* ui = GameUI::Instance();
    // --screen controls: the key and pad bindings; controls-swap also rebinds jump to W.
    if (screen == "controls" || screen == "controls-swap") ui->ShowPanelByName("ControlsPanel");
    else if (screen == "store" || screen == "store-locked") {
      ui->ShowPanel<StorePanel>();
      ui->HidePanel<MainMenuPanel>();
    } else if (screen == "mapmode") ui->ShowPanel<MapModePanel>();
    else if (screen == "tasks") ui->ShowPanel<TaskPanel>();
    else if (screen == "settings") {
      ConfigPanel* panel = ui->ShowPanel<ConfigPanel>();
      if (!section.empty()) panel->ShowSection(section);
    }
    else if (screen == "getmoney") ui->ShowPanel<GetMoneyPanel>();
    else if (screen != "main") return Usage();
  } catch (const std::exception& e) {
    return shot.Fail(e);
  }
  shot.Run(options.frames, dt, [&](int f) {
    // Arrow presses a few frames apart show the keyboard focus.
    if (f >= 30 && f < 30 + 8 * focusSteps) {
      const bool down = (f - 30) % 8 == 0;
      const bool up = (f - 30) % 8 == 4;
      if (down || up) engine::Input::Get().InjectKey(f == 30 ? engine::Key::Enter : engine::Key::Down, down);
    }
    if (f >= 30 && f < 30 + 8 * static_cast<int>(keys.size())) {
      const int at = (f - 30) / 8, phase = (f - 30) % 8;
      if (phase == 0 || phase == 4) engine::Input::Get().InjectKey(keys[static_cast<size_t>(at)], phase == 0);
    }
    if (f == 40 && screen == "store-locked")
      if (auto* p = GameUI::Instance()->GetPanel<StorePanel>())
        if (auto* scroll = p->GetGameObject().GetComponentInChildren<engine::ScrollRect>()) scroll->SetNormalizedPosition(1, 0.0f);
    // The jump's first key rebound to W, which moving forward held: the two swap.
    if (screen == "controls-swap") {
      if (f == 20)
        if (auto* p = GameUI::Instance()->GetPanel<ControlsPanel>()) p->BeginCapture(static_cast<int>(Quillmarch::ControlAction::Jump), 0);
      if (f == 24 || f == 26) engine::Input::Get().InjectKey(engine::Key::W, f == 24);
    }
  });
  return 0;
}
