#include "game/autoplay/Autoplay.h"

#include <fmt/format.h>

#include <iostream>

#include "engine/arch/EventBus.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/Events.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/flow/GamePlaySystem.h"
#include "game/flow/GameSceneController.h"
#include "game/ui/GameSummaryPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/Joystick.h"
#include "game/ui/JoystickDesktopInput.h"

namespace Quillmarch::Autoplay {

QM_REGISTER_COMPONENT(Autoplay);

namespace {
/// Real seconds a player looks at the results before pressing a button.
constexpr double kSummaryLook = 1.0;
}  // namespace

Autoplay& Autoplay::Install(int matches, bool drive) {
  Autoplay* a = engine::FindObjectOfType<Autoplay>();
  if (!a) a = engine::GameObject::Create("Autoplay")->AddComponent<Autoplay>();
  a->matches = matches;
  a->drive = drive;
  return *a;
}

void Autoplay::Awake() {
  engine::Engine::Current().Scenes().DontDestroyOnLoad(GetGameObject());
  // The end of the countdown frees the sticks, for a person and for us alike.
  engine::EventBus::Global()
      .Register<PlayerCanInputEvent>([this](const PlayerCanInputEvent&) { m_CanInput = true; })
      .UnRegisterWhenGameObjectDestroyed(*this);
}

Joystick* Autoplay::FindMoveStick() {
  for (Joystick* stick : engine::FindObjectsOfType<Joystick>(false))
    if (stick->GetGameObject().Name() == "MoveJoystick") return stick;
  return nullptr;
}

void Autoplay::Print(const std::string& line) {
  if (output)
    output(line);
  else
    std::cout << line << std::endl;
}

void Autoplay::Update() {
  if (m_Quitting) return;
  auto& scenes = engine::Engine::Current().Scenes();
  if (GameSceneController* level = GameSceneController::Find()) {
    PlayLevel(*level);
    return;
  }
  m_Level = nullptr;
  if (scenes.ActiveSceneName() == "Summary") {
    AnswerSummary();
    return;
  }
  m_SummarySince = -1.0;
  m_Answered = false;
  if (scenes.ActiveSceneName() == "MainMenu" && matches > 0 && m_MatchesDone >= matches && !scenes.IsLoading()) {
    m_Quitting = true;
    engine::Engine::Current().RequestQuit();
  }
}

void Autoplay::PlayLevel(GameSceneController& level) {
  if (!drive) return;
  if (m_Level.Get() != &level) {  // a new level
    m_Level = &level;
    const std::string scene = engine::Engine::Current().Scenes().ActiveSceneName();
    m_Strategy = AutoplayStrategy::For(scene);
    m_Begun = m_Reported = m_Warned = false;
    m_CanInput = false;
    // A level without a strategy here may steer itself (the course levels carry their own
    // computer player); the results are still reported and the screens answered.
    if (!m_Strategy) engine::Log::Info("autoplay: no pea strategy for the level \"" + scene + "\"; its own computer player steers, if it has one");
  }
  Joystick* stick = FindMoveStick();
  // The keyboard and pad would put the stick back to rest every frame.
  for (auto* keys : engine::FindObjectsOfType<JoystickDesktopInput>(false))
    if (keys->Enabled()) keys->SetEnabled(false);

  if (level.triggered) {
    if (stick) stick->SetExternalInput({0, 0});
    if (!m_Reported && level.gameData) {
      m_Reported = true;
      Print(fmt::format("autoplay level={} outcome={} count={} target={} seconds={:.2f}", level.gameData->sceneName,
                        level.GetEnding() == GameSceneController::Ending::Finished ? "qualified" : "eliminated",
                        level.TriggerCount.Value(), level.gameData->triggerCount, level.PlayedSeconds()));
    }
    return;
  }
  if (!m_CanInput || !m_Strategy) return;  // the countdown is still on
  auto* player = engine::FindObjectOfType<Character::PlayerController>();
  if (!player) {
    if (!m_Warned) engine::Log::Warning("autoplay: the level has no player to steer");
    m_Warned = true;
    return;
  }
  if (!m_Begun) {
    m_Strategy->Begin(*player);
    m_Begun = true;
  }
  const Steer s = m_Strategy->Update(*player, engine::Engine::Current().GetClock().DeltaTime());
  // The move stick is read relative to the view: up pushes along the camera's forward.
  engine::Vector3 fwd{0, 0, 1}, right{1, 0, 0};
  if (player->playerCamera) {
    fwd = player->playerCamera->Forward();
    right = player->playerCamera->Right();
  }
  fwd.y = right.y = 0;
  fwd = fwd.Normalized();
  right = right.Normalized();
  const engine::Vector2 axes{engine::Vector3::Dot(s.direction, right), engine::Vector3::Dot(s.direction, fwd)};
  if (stick) {
    stick->SetExternalInput(axes);
  } else {
    // A HUD without sticks: write what its sticks would have written.
    auto& input = GameProj::Interface().GetSystem<InputSystem>();
    input.SetHorizontal(axes.x);
    input.SetVertical(axes.y);
  }
  if (s.jump) GameProj::Interface().SendCommand(UI::PlayerJumpCommand());
}

void Autoplay::AnswerSummary() {
  UI::GameUI* ui = UI::GameUI::Instance();
  UI::GameSummaryPanel* panel = ui ? ui->GetPanel<UI::GameSummaryPanel>() : nullptr;
  if (!panel || m_Answered) return;
  const double now = engine::Engine::Current().GetClock().UnscaledTime();
  if (m_SummarySince < 0) {
    m_SummarySince = now;
    auto& play = GameProj::Interface().GetSystem<GamePlaySystem>();
    std::string games;
    for (const auto& entry : play.GameQueue()) games += (games.empty() ? "" : ",") + entry.game->gameName;
    ++m_MatchesDone;
    Print(fmt::format("match games={} outcome={} stars={}", games, play.IsWin() ? "won" : "lost", play.SumReward()));
  }
  if (!drive) {
    if (matches > 0 && m_MatchesDone >= matches) {
      m_Quitting = true;
      engine::Engine::Current().RequestQuit();
    }
    m_Answered = true;
    return;
  }
  if (now - m_SummarySince < kSummaryLook) return;
  const bool more = matches <= 0 || m_MatchesDone < matches;
  engine::Button* button = more ? panel->RestartBtn() : panel->HomeBtn();
  if (!button) {
    engine::Log::Warning("autoplay: the results screen has no restart or home button to press");
    return;
  }
  m_Answered = true;
  button->Click();
}

}  // namespace Quillmarch::Autoplay
