/*
 * Runs a match as a queue of catalogue rows played one after another. StartGame fills the queue
 * and LoadNextGame moves the index and loads a scene; the finish and fail reports then tick the
 * matching entry and lead to the next game or the summary. Queue entries keep their results, from
 * which SumReward and IsWin are worked out. Rows are matched by pointer, so reports must carry the
 * same shared item that CurrentGame handed out.
 */
#include "game/flow/GamePlaySystem.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/CsvCatalogue.h"
#include "game/core/LogKit.h"
#include "game/core/TaskProgressCommand.h"
#include "game/flow/SceneController.h"
#include "game/services/Constant.h"

namespace Quillmarch {

// The rows read here are dropped; reading them lets a catalogue error surface at construction.
// Init reads again with the registered parser and keeps the result.
GamePlaySystem::GamePlaySystem() { ReadCatalogue(CsvParser{}); }

void GamePlaySystem::Init() {
  m_GamePlayItems = ReadCatalogue(GetUtility<CsvParser>());
  LogKit::LogInfo("Game Play System: Inited", 0);
}

std::vector<GamePlayItemPtr> GamePlaySystem::ReadCatalogue(const CsvParser& parser) {
  auto lines = CsvCatalogue::Load(parser, kCatalogue, GamePlayItem::Columns());
  return CsvCatalogue::Build<GamePlayItemPtr>(kCatalogue, lines, [](const CsvRow& row) { return GamePlayItem::Create(row); });
}

GamePlayItemPtr GamePlaySystem::Find(const std::string& gameName) const {
  for (const auto& item : m_GamePlayItems)
    if (item->gameName == gameName) return item;
  // An unknown name throws rather than returning null, so queue entries built from it hold a real
  // row.
  throw std::invalid_argument("Not Exist [ " + gameName + " ] Game Play Item");
}

void GamePlaySystem::StartGame(const std::vector<std::string>& gameNameList) {
  // LoadNextGame increments before it reads, so -1 makes the first game index 0.
  m_GameIndex = -1;
  m_GameQueue.clear();
  for (const auto& name : gameNameList) m_GameQueue.push_back(GameItem{Find(name)});
  if (m_GameQueue.empty()) {
    // Nothing to play: loading "game 0" of an empty queue would read past its end.
    engine::Log::Warning("Game Play System: StartGame was given no game names; nothing is loaded");
    return;
  }
  LoadNextGame();
  if (Constant::instance) Constant::instance->changeState(2);
}

void GamePlaySystem::LoadNextGame() {
  // There is no range check here: callers must make sure that another entry follows. StartGame and
  // ReStartGame rule out an empty queue, and FinishGame tests for the last entry first.
  ++m_GameIndex;
  const std::string& scene = m_GameQueue[static_cast<size_t>(m_GameIndex)].game->sceneName;
  LogKit::LogInfo("Game Play System : Load [ " + scene + " ] Game", 0);
  SendCommand(TaskProgressCommand("PlayGame"));
  SceneController::Instance().Load(scene, kGameLoadWait);
}

GamePlayItemPtr GamePlaySystem::CurrentGame() const {
  // The index is -1 until a first game has been loaded.
  if (m_GameIndex >= 0 && m_GameIndex < static_cast<int>(m_GameQueue.size()))
    return m_GameQueue[static_cast<size_t>(m_GameIndex)].game;
  // A level started without a match (or before the first game of one was loaded) plays
  // a test row that no finish or fail report can match.
  auto test = std::make_shared<GamePlayItem>();
  test->gameName = "Test Game";
  test->sceneName = engine::Engine::HasCurrent() ? engine::Engine::Current().Scenes().ActiveSceneName() : "";
  test->triggerType = GameTriggerType::Equal;
  test->triggerCount = 10;
  test->startTip = "This is a test sentence";
  test->gameCountTip = "Test Mode";
  return test;
}

bool GamePlaySystem::TryTickFinishGame(const GamePlayItemPtr& gamePlayItem, int& index) {
  index = -1;
  for (size_t i = 0; i < m_GameQueue.size(); ++i) {
    auto& entry = m_GameQueue[i];
    // Skipping finished entries lets a game appear twice in a match: in a queue A, B, A the first
    // report for A ticks entry 0 and the second ticks entry 2. It also makes a repeated report
    // find nothing.
    if (entry.game == gamePlayItem && !entry.isFinish) {
      entry.isFinish = true;
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void GamePlaySystem::FinishGame(const GamePlayItemPtr& gamePlay, int order) {
  LogKit::LogInfo(fmt::format("Game Play System: Finish {} -- {}", gamePlay ? gamePlay->gameName : "", order), 0);
  int index = -1;
  // Reports for the test row, or for an entry already ticked by a win or a failure, stop here, so
  // they change no result and load no scene.
  if (!TryTickFinishGame(gamePlay, index)) return;
  auto& entry = m_GameQueue[static_cast<size_t>(index)];
  entry.isWin = true;
  entry.order = order;
  ReportQualified(*entry.game, order);
  // With three entries, finishing index 2 ends the match, while index 0 or 1 moves on.
  if (index + 1 == static_cast<int>(m_GameQueue.size())) {
    if (IsWin()) SendCommand(TaskProgressCommand("Win"));
    SceneController::Instance().Load("Summary", 0.0f);
  }
  else
    LoadNextGame();
}

void GamePlaySystem::ReportQualified(const GamePlayItem& game, int order) {
  if (game.gameName == "Last" || game.gameName == "Last_WebGL") SendCommand(TaskProgressCommand("LastJump_Win"));
  // Order 0 is first across; a threshold win carries -1 and earns no first place. Both tasks can
  // be sent for one game.
  if (order == 0) SendCommand(TaskProgressCommand("FirstPlace"));
}

void GamePlaySystem::FailGame(const GamePlayItemPtr& gamePlayItem) {
  int index = -1;
  if (!TryTickFinishGame(gamePlayItem, index)) return;
  m_GameQueue[static_cast<size_t>(index)].isWin = false;
  // The row can be dereferenced here because a successful tick means it matched a queue entry, and
  // those come from Find. FinishGame logs before its tick and so has to allow for null.
  LogKit::LogInfo("Game Play System : Finish Game --> " + gamePlayItem->gameName, 0);
  // A failure ends the match at once; later entries stay unplayed.
  SceneController::Instance().Load("Summary", 0.0f);
}

void GamePlaySystem::ReStartGame() {
  if (m_GameQueue.empty()) {
    engine::Log::Warning("Game Play System: ReStartGame without a match; nothing is loaded");
    return;
  }
  m_GameIndex = -1;
  // Clearing the tick lets TryTickFinishGame accept these entries again; the queue itself is kept.
  for (auto& entry : m_GameQueue) entry.isFinish = false;
  LoadNextGame();
}

int GamePlaySystem::SumReward() const {
  int sum = 0;
  for (const auto& entry : m_GameQueue) {
    int stars = 0;
    // Unfinished games give 0, lost ones 50, threshold wins 200 and placed wins 100. A threshold
    // win, then a loss, with a third game unplayed, sums to 250.
    if (entry.isFinish) stars = !entry.isWin ? 50 : entry.order == -1 ? 200 : 100;
    LogKit::LogInfo(fmt::format("{} -- {}", entry.game->gameName, stars), 0);
    sum += stars;
  }
  return sum;
}

bool GamePlaySystem::IsWin() const {
  for (const auto& entry : m_GameQueue)
    if (!entry.isWin) return false;
  return true;
}

void GamePlaySystem::QuitGame() { SceneController::Instance().Load("MainMenu", 0.0f); }

// The zero time scale is also what FocusPauseSystem checks to see that a level already stands
// still.
void GamePlaySystem::PauseGame() { engine::Engine::Current().GetClock().SetTimeScale(0.0f); }

// Sets normal speed outright; a different scale in force before the pause is not restored.
void GamePlaySystem::ResumeGame() { engine::Engine::Current().GetClock().SetTimeScale(1.0f); }

}  // namespace Quillmarch
