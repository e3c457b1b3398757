#pragma once
// One row of the game catalogue "GameConfig/SceneConfig". Rows are loaded once and
// shared: the match queue and the finish and fail reports refer to a row by identity.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CsvParser.h"
#include "game/flow/GameTriggerType.h"

namespace Quillmarch {

class GamePlayItem {
 public:
  /// Key by which menus ask for the game. Column "GameName".
  std::string gameName;
  /// Scene loaded to play it. Column "SceneName".
  std::string sceneName;
  /// Threshold rule of the level controller. Column "TriggerType".
  GameTriggerType triggerType = GameTriggerType::Less;
  /// The threshold; the HUD shows it as the target. Column "TriggerCount".
  int triggerCount = 0;
  /// Text of the preparation panel. Column "StartTip".
  std::string startTip;
  /// Caption of the HUD's counter. Column "GameCountTip".
  std::string gameCountTip;
  /// Read and kept; nothing uses it. Column "OtherData".
  std::string otherData;

  /// The catalogue's seven columns, all required.
  static const std::vector<std::string>& Columns();
  /// A new row; throws CatalogueError::InColumn for a missing column or a "TriggerCount"
  /// that is not a whole number.
  static std::shared_ptr<GamePlayItem> Create(const CsvRow& row);
  /// Exact, case-sensitive names; any other text reads as Less.
  static GameTriggerType ParseTriggerType(std::string_view text);

  bool operator==(const GamePlayItem&) const = default;
};

using GamePlayItemPtr = std::shared_ptr<GamePlayItem>;

}  // namespace Quillmarch
