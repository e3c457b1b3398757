/*
 * Wires the main menu's buttons, star text and task badge to the game's models, panels and match
 * queues. Init looks up the widgets and then calls RegisterEvent, which attaches listeners just to
 * widgets already found. Changes to the star count and the tasks come back through subscriptions,
 * so the display follows them without polling. The two start methods draw a queue at random and
 * hand it to the GamePlaySystem that Init stored, so Init must run before either.
 */
#include "game/ui/MainMenuPanel.h"

#include "engine/arch/EventBus.h"
#include "engine/core/Application.h"
#include "engine/io/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AddStarCommand.h"
#include "game/core/Events.h"
#include "game/core/PlayerModel.h"
#include "game/core/TaskModel.h"
#include "game/flow/GamePlaySystem.h"
#include "game/services/Constant.h"
#include "game/ui/ConfigPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/MapModePanel.h"
#include "game/ui/ModelTouchField.h"
#include "game/ui/StorePanel.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(MainMenuPanel);

std::vector<std::string> MainMenuPanel::MatchModeQueue(int r, bool web) {
  // Just 1 selects "Ice"; any other draw falls to the "Avoid" list. For r = 1 in a browser build
  // the result is Race_WebGL, Ice_WebGL, Last_WebGL.
  std::vector<std::string> queue = r == 1 ? std::vector<std::string>{"Race", "Ice", "Last"}
                                          : std::vector<std::string>{"Race", "Avoid", "Last"};
  if (web)
    for (auto& name : queue) name += "_WebGL";
  return queue;
}

// Returns a queue of one game, so this mode goes through the same StartGame call as the longer
// match queues.
std::vector<std::string> MainMenuPanel::PacManQueue(int r) { return {r == 1 ? "Pac_GoldRush" : "Pac_Sand"}; }

void MainMenuPanel::Init() {
  m_GameSystem = &GetSystem<GamePlaySystem>();
  m_StarCountText = WidgetLookup::Ensure<engine::Text>(*this, "Header/StarCountPanel/StarCountText");
  m_AddStarBtn = WidgetLookup::Ensure<engine::Button>(*this, "Header/StarCountPanel/AddStarBtn");
  m_ConfigBtn = WidgetLookup::Ensure<engine::Button>(*this, "Header/ConfigBtn");
  m_StoreBtn = WidgetLookup::Ensure<engine::Button>(*this, "LeftBtns/StoreBtn");
  m_TaskBtn = WidgetLookup::Ensure<engine::Button>(*this, "LeftBtns/TaskBtn");
  // The badge is looked up with Find and may be missing; m_TaskBadge then stays null and the badge
  // code below does nothing.
  if (engine::Transform* badge = GetTransform().Find("LeftBtns/TaskBtn/Badge")) m_TaskBadge = &badge->GetGameObject();
  m_PacManModeBtn = WidgetLookup::Ensure<engine::Button>(*this, "PlayBtns/PacManModeBtn");
  m_MapModeBtn = WidgetLookup::Ensure<engine::Button>(*this, "PlayBtns/MapModeBtn");
  m_MatchModeBtn = WidgetLookup::Ensure<engine::Button>(*this, "PlayBtns/MatchModeBtn");
  m_ModelJoystick = WidgetLookup::Ensure<ModelTouchField>(*this, "TouchField/ModelJoystick");
  RegisterEvent();
  // The subscription made in RegisterEvent handles later changes; this line shows the balance the
  // player arrives with.
  if (m_StarCountText) m_StarCountText->SetText(std::to_string(GetModel<PlayerModel>().starCount.Value()));
  // The store button stays: without it the skins and the whole star economy are out of reach.
  UpdateTaskBadge();
}

void MainMenuPanel::RegisterEvent() {
  if (ModelTouchField* field = m_ModelJoystick.Get()) {
    field->onDrag.AddListener([this] {
      // The reference is tested again at call time because the field may be gone by then. The
      // event goes out on the global bus, where ModelViewController registers for it.
      if (m_ModelJoystick) engine::EventBus::Global().Send(RotateModelPosEvent{m_ModelJoystick->Horizontal()});
    });
    field->onRelease.AddListener([] { engine::EventBus::Global().Send(ResetModelPosEvent{}); });
  }
  if (m_ConfigBtn) m_ConfigBtn->OnClick().AddListener([] { GameUI::Instance()->ShowPanel<ConfigPanel>(); });
  if (m_AddStarBtn) m_AddStarBtn->OnClick().AddListener([this] { SendCommand(AddStarCommand(100)); });
  if (m_StoreBtn)
    m_StoreBtn->OnClick().AddListener([] {
      // The store takes the menu's place, so the menu is hidden here; the settings, task and
      // map-mode buttons open their panels without hiding it.
      GameUI* ui = GameUI::Instance();
      ui->ShowPanel<StorePanel>();
      ui->HidePanel<MainMenuPanel>();
    });
  if (m_TaskBtn) m_TaskBtn->OnClick().AddListener([] { GameUI::Instance()->ShowPanel<TaskPanel>(); });
  if (m_PacManModeBtn) m_PacManModeBtn->OnClick().AddListener([this] { StartPacManModeGame(); });
  if (m_MapModeBtn) m_MapModeBtn->OnClick().AddListener([] { GameUI::Instance()->ShowPanel<MapModePanel>(); });
  if (m_MatchModeBtn) m_MatchModeBtn->OnClick().AddListener([this] { StartMatchModeGame(); });
  // The handler captures this, so its registration has to end with the panel's game object; the
  // same holds for the task event below.
  GetModel<PlayerModel>()
      .starCount.Register([this](const int& stars) {
        if (m_StarCountText) m_StarCountText->SetText(std::to_string(stars));
      })
      .UnRegisterWhenGameObjectDestroyed(*this);
  GetArchitecture()
      .RegisterEvent<TaskModelChangeEvent>([this](const TaskModelChangeEvent&) { UpdateTaskBadge(); })
      .UnRegisterWhenGameObjectDestroyed(*this);
}

void MainMenuPanel::UpdateTaskBadge() {
  bool waiting = false;
  // One finished task with an uncollected reward is enough to show the badge. An empty task list
  // leaves waiting false and hides it.
  for (const auto& task : GetModel<TaskModel>().tasks()) waiting = waiting || (task.IsFinish() && !task.IsCollected);
  if (m_TaskBadge) m_TaskBadge->SetActive(waiting);
}

bool MainMenuPanel::TaskBadgeShown() const { return m_TaskBadge && m_TaskBadge->ActiveSelf(); }

void MainMenuPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  // Sent on each showing, not just the first, so the model also returns to its menu spot when the
  // player comes back from the store.
  GetArchitecture().SendEvent(ToMainMenuPosEvent{});
  if (Constant::instance) Constant::instance->changeState(12);
}

void MainMenuPanel::StartPacManModeGame() { m_GameSystem->StartGame(PacManQueue(engine::Random::Global().Range(0, 2))); }

void MainMenuPanel::StartMatchModeGame() {
  m_GameSystem->StartGame(MatchModeQueue(engine::Random::Global().Range(0, 2), engine::Application::IsWeb()));
}

}  // namespace Quillmarch::UI
