/*
 * Turns a scene's trigger count, or a direct call, into a single ending for the game. The start
 * step takes the catalogue row and subscribes the threshold rule; a count change then goes through
 * ApplyThreshold to FinishGame or FailGame. These two share the triggered flag, so the first to
 * run wins, records the end time, freezes the player and starts a coroutine. The coroutine shows
 * the result, reports to the match sequence and then resumes the game.
 */
#include "game/flow/GameSceneController.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/character/InputSystem.h"
#include "game/character/PlayerController.h"
#include "game/core/AudioType.h"
#include "game/core/GameCommands.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/environment/FruitBombPool.h"
#include "game/environment/ParticleSystemPool.h"
#include "game/flow/FailGameCommand.h"
#include "game/flow/FinishGameCommand.h"
#include "game/flow/GamePlaySystem.h"
#include "game/ui/CueLine.h"
#include "game/ui/GamePassPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/NormalGamePanel.h"
#include "game/ui/PreparationPanel.h"

namespace Quillmarch {

GameSceneController* GameSceneController::Find() { return engine::FindObjectOfType<GameSceneController>(); }

// A negative m_EndTime means no ending yet, so the clock's present time stands in for it. Started
// at 12 and ended at 72, the answer stays 60 however late it is asked.
double GameSceneController::PlayedSeconds() const {
  const double end = m_EndTime >= 0.0 ? m_EndTime : engine::Engine::Current().GetClock().Time();
  return end - m_StartTime;
}

void GameSceneController::OnStart() {
  m_StartTime = engine::Engine::Current().GetClock().Time();
  GameProj& proj = GameProj::Interface();
  // The row has to be set before BeginPlay runs, as its warning reads the scene name from it;
  // ApplyThreshold does nothing while there is no row.
  gameData = proj.GetSystem<GamePlaySystem>().CurrentGame();
  Environment::ParticleSystemPool::Clear();
  Environment::FruitBombPool::Clear();
  // The handler holds a bare pointer to this controller, so the subscription must end with the
  // object.
  TriggerCount.Register([this](const int& v) { ApplyThreshold(v); }).UnRegisterWhenGameObjectDestroyed(*this);
}

void GameSceneController::BeginPlay() {
  GameProj::Interface().SendCommand(PlayAudioCommand("music_gameplay", AudioType::Bgm));
  if (auto* ui = UI::GameUI::Instance())
    ui->ShowPanel<UI::PreparationPanel>();
  else
    engine::Log::Warning("GameSceneController: no panel manager in scene \"" + gameData->sceneName + "\"; the countdown is not shown");
}

// The rule type decides the outcome, not the comparison. With MoreOrEqual and a threshold of 3,
// counts 1 and 2 do nothing and 3 qualifies; a further count of 4 calls FinishGame again, which
// returns at once.
void GameSceneController::ApplyThreshold(int value) {
  if (!gameData) return;
  // Both rules are looked at in turn, as the count may meet either.
  if (gameData->triggerType == GameTriggerType::LessOrEqual && value >= gameData->triggerCount) FailGame();
  if (gameData->triggerType == GameTriggerType::MoreOrEqual && value >= gameData->triggerCount) FinishGame(-1);
}

void GameSceneController::FinishGame(int order) {
  if (triggered) return;
  triggered = true;
  m_Ending = Ending::Finished;
  // Taken before the sequence starts waiting, so the banner time is not counted by PlayedSeconds.
  m_EndTime = engine::Engine::Current().GetClock().Time();
  Freeze();
  StartCoroutine(FinishSequence(order));
}

void GameSceneController::FailGame() {
  if (triggered) return;
  triggered = true;
  m_Ending = Ending::Failed;
  m_EndTime = engine::Engine::Current().GetClock().Time();
  Freeze();
  StartCoroutine(FailSequence());
}

void GameSceneController::Freeze() {
  GameProj& proj = GameProj::Interface();
  auto& input = proj.GetSystem<InputSystem>();
  // A direction held at the moment of the ending would otherwise stay stored as input.
  input.SetHorizontal(0.0f);
  input.SetVertical(0.0f);
  proj.SendCommand(PauseGameCommand());
}

engine::GameObject* GameSceneController::FindPlayerObject() {
  auto* pc = engine::FindObjectOfType<Character::PlayerController>();
  return pc ? &pc->GetGameObject() : nullptr;
}

engine::Routine GameSceneController::FinishSequence(int order) {
  m_SequenceRunning = true;
  GameProj& proj = GameProj::Interface();
  proj.SendCommand(PauseGameCommand());
  co_await engine::WaitForSecondsRealtime(kFinishPauseWait);
  UI::GameUI* ui = UI::GameUI::Instance();
  if (ui) {
    ui->HidePanel<NormalGamePanel>();
    ui->ShowPanel<UI::GamePassPanel>();
  }
  UI::CueLine::Show("cue_qualified", "Qualified!");
  co_await engine::WaitForSecondsRealtime(kPassBannerWait);
  // Asked for again, because the panel manager may have gone during the wait.
  if ((ui = UI::GameUI::Instance())) ui->HidePanel<UI::GamePassPanel>();
  // The ice goal deactivates the player; then there is nobody to rename, and the report goes on.
  if (engine::GameObject* player = FindPlayerObject()) player->SetName(kOldPlayerName);
  proj.SendCommand(FinishGameCommand(gameData, order));
  proj.SendCommand(ResumeGameCommand());
  m_SequenceRunning = false;
}

engine::Routine GameSceneController::FailSequence() {
  m_SequenceRunning = true;
  GameProj& proj = GameProj::Interface();
  proj.SendCommand(PauseGameCommand());
  if (UI::GameUI* ui = UI::GameUI::Instance()) ui->HidePanel<NormalGamePanel>();
  UI::CueLine::Show("cue_eliminated", "Eliminated");
  co_await engine::WaitForSecondsRealtime(kFailWait);
  // The report goes out while the game is still paused; the resume follows it.
  proj.SendCommand(FailGameCommand(gameData));
  proj.SendCommand(ResumeGameCommand());
  m_SequenceRunning = false;
}

}  // namespace Quillmarch
