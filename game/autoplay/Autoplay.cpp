#include "game/autoplay/Autoplay.h"
#include "game/autoplay/Steering.h"
#include "game/autoplay/MenuAutoplay.h"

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
  // Searching the scene tree every frame would cost more than the rest of the autoplay:
  // the level is looked for when the scene changes and then twice a second until found.
  if (!m_Level) {
    const std::string& active = scenes.ActiveSceneName();
    if (active != m_SearchedScene || ++m_FramesSinceSearch >= kSearchEvery) {
      m_SearchedScene = active;
      m_FramesSinceSearch = 0;
      if (GameSceneController* level = GameSceneController::Find()) BeginLevel(*level);
    }
  }
  if (GameSceneController* level = m_Level.Get()) {
    PlayLevel(*level);
    return;
  }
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

void Autoplay::BeginLevel(GameSceneController& level) {
  m_Level = &level;
  m_Stick = nullptr;
  m_Player = nullptr;
  const std::string scene = engine::Engine::Current().Scenes().ActiveSceneName();
  m_Strategy = drive ? AutoplayStrategy::For(scene) : nullptr;
  m_Begun = m_Reported = m_Warned = false;
  m_CanInput = false;
  // A level without a strategy here may steer itself (the course levels carry their own
  // computer player); the results are still reported and the screens answered.
  if (drive && !m_Strategy)
    engine::Log::Info("autoplay: no pea strategy for the level \"" + scene + "\"; its own computer player steers, if it has one");
}

void Autoplay::PlayLevel(GameSceneController& level) {
  if (level.triggered) {
    if (Joystick* stick = m_Stick.Get()) stick->SetExternalInput({0, 0});
    if (KeyboardDriver::enabled) KeyboardDriver::Release();
    if (!m_Reported && level.gameData) {
      m_Reported = true;
      Print(fmt::format("autoplay level={} outcome={} count={} target={} seconds={:.2f}", level.gameData->sceneName,
                        level.GetEnding() == GameSceneController::Ending::Finished ? "qualified" : "eliminated",
                        level.TriggerCount.Value(), level.gameData->triggerCount, level.PlayedSeconds()));
    }
    return;
  }
  if (!m_CanInput || !m_Strategy) return;  // the countdown is still on
  if (!m_Player && !m_Warned) {
    m_Player = engine::FindObjectOfType<Character::PlayerController>();
    if (!m_Player) engine::Log::Warning("autoplay: the level has no player to steer");
    // The HUD is up once input is free: take its move stick and quiet the keyboard and
    // pad, which would put the stick back to rest every frame. Playing by keys, the
    // keyboard handling is what it plays through.
    if (!KeyboardDriver::enabled) {
      m_Stick = FindMoveStick();
      for (auto* keys : engine::FindObjectsOfType<JoystickDesktopInput>(false)) keys->SetEnabled(false);
    }
    m_Warned = !m_Player;
  }
  Character::PlayerController* player = m_Player.Get();
  if (!player) return;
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
  if (KeyboardDriver::enabled) {
    KeyboardDriver::Move(axes.x, axes.y);
  } else if (Joystick* stick = m_Stick.Get()) {
    stick->SetExternalInput(axes);
  } else {
    // A HUD without sticks: write what its sticks would have written.
    auto& input = GameProj::Interface().GetSystem<InputSystem>();
    input.SetHorizontal(axes.x);
    input.SetVertical(axes.y);
  }
  if (s.jump) PressJump();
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
  // A loop run from the menu goes home after every match, where the menus' computer
  // player starts the next one its own way.
  const bool more = !MenuAutoplay::enabled && (matches <= 0 || m_MatchesDone < matches);
  engine::Button* button = more ? panel->RestartBtn() : panel->HomeBtn();
  if (!button) {
    engine::Log::Warning("autoplay: the results screen has no restart or home button to press");
    return;
  }
  m_Answered = true;
  button->Click();
}

}  // namespace Quillmarch::Autoplay
