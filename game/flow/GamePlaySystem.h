#pragma once
// The match sequence: a list of game names becomes a queue of catalogue rows whose
// scenes are loaded in turn. Each game ends finished (qualified, with a placing) or
// failed; the first failure or the end of the last game leads to "Summary", whose
// panel asks for the payout. The queue survives scene loads.
#include <string>
#include <vector>

#include "engine/arch/Architecture.h"
#include "game/flow/GamePlayItem.h"

namespace Quillmarch {

class CsvParser;

class GamePlaySystem final : public engine::ISystem {
 public:
  static constexpr const char* kCatalogue = "GameConfig/SceneConfig";
  /// Real-time seconds the match-making screen shows before a game's scene loads.
  static constexpr float kGameLoadWait = 3.0f;

  /// One entry of the match queue.
  struct GameItem {
    /// The catalogue row itself, shared when a name occurs twice.
    GamePlayItemPtr game;
    /// Played to an end.
    bool isFinish = false;
    /// Qualified.
    bool isWin = false;
    /// Placing reported at qualification; -1 when there is none.
    int order = -1;
  };

  /// Reads the catalogue once to check it: a broken file stops the container's start-up
  /// here, in the registration step, before any model writes to the settings store.
  GamePlaySystem();

  void Init() override;

  /// Builds a new match from `gameNameList` and loads its first game. Throws
  /// std::invalid_argument for a name the catalogue lacks (entries before it stay).
  void StartGame(const std::vector<std::string>& gameNameList);
  /// The row being loaded or played; a fresh test row when no match is running.
  GamePlayItemPtr CurrentGame() const;
  /// The player qualified in `gamePlay` at placing `order` (-1: none).
  void FinishGame(const GamePlayItemPtr& gamePlay, int order);
  /// The player was eliminated in `gamePlayItem`.
  void FailGame(const GamePlayItemPtr& gamePlayItem);
  /// Marks the first unfinished entry for this very row as finished; `index` is its
  /// position, or -1 when there is none (then nothing changes).
  bool TryTickFinishGame(const GamePlayItemPtr& gamePlayItem, int& index);
  /// Plays the same queue again from its first game.
  void ReStartGame();
  /// The match's star payout, computed afresh: 0 unplayed, 50 failed, 200 qualified by
  /// the threshold (no placing), 100 qualified with a placing.
  int SumReward() const;
  /// Every entry won (an empty queue counts as won).
  bool IsWin() const;
  /// Leaves the match for the main menu; the queue stays until the next StartGame.
  void QuitGame();
  void PauseGame();
  void ResumeGame();

  const std::vector<GamePlayItemPtr>& GamePlayItems() const { return m_GamePlayItems; }
  const std::vector<GameItem>& GameQueue() const { return m_GameQueue; }
  int GameIndex() const { return m_GameIndex; }

  /// The first row with exactly this name; throws std::invalid_argument when there is none.
  GamePlayItemPtr Find(const std::string& gameName) const;
  /// The catalogue as the file holds it; throws CatalogueError naming file, line and column.
  static std::vector<GamePlayItemPtr> ReadCatalogue(const CsvParser& parser);

 private:
  void LoadNextGame();
  /// Tells the daily tasks about a qualification: the last-jumper game, a first place.
  void ReportQualified(const GamePlayItem& game, int order);

  std::vector<GamePlayItemPtr> m_GamePlayItems;
  std::vector<GameItem> m_GameQueue;
  int m_GameIndex = -1;
};

}  // namespace Quillmarch
