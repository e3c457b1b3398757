/*
 * Turns a catalogue row into a shared GamePlayItem. Columns names the headings the loader is
 * given, and Create reads the same headings by name, so a renamed column must change in both
 * places.
 */
#include "game/flow/GamePlayItem.h"

#include "game/core/CsvCatalogue.h"

namespace Quillmarch {

const std::vector<std::string>& GamePlayItem::Columns() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<std::string> columns = {"GameName", "SceneName", "TriggerType", "TriggerCount",
                                                   "StartTip", "GameCountTip", "OtherData"};
  return columns;
}

std::shared_ptr<GamePlayItem> GamePlayItem::Create(const CsvRow& row) {
  // If a field reader throws, the half-filled item is released and no partial row gets out.
  auto item = std::make_shared<GamePlayItem>();
  item->gameName = CsvCatalogue::Field(row, "GameName");
  item->sceneName = CsvCatalogue::Field(row, "SceneName");
  item->triggerType = ParseTriggerType(CsvCatalogue::Field(row, "TriggerType"));
  item->triggerCount = CsvCatalogue::Int(row, "TriggerCount");
  item->startTip = CsvCatalogue::Field(row, "StartTip");
  item->gameCountTip = CsvCatalogue::Field(row, "GameCountTip");
  item->otherData = CsvCatalogue::Field(row, "OtherData");
  return item;
}

// The texts match the enumerator names; a new rule needs its own line here or it would be read as
// Less.
GameTriggerType GamePlayItem::ParseTriggerType(std::string_view text) {
  if (text == "Less") return GameTriggerType::Less;
  if (text == "LessOrEqual") return GameTriggerType::LessOrEqual;
  if (text == "More") return GameTriggerType::More;
  if (text == "MoreOrEqual") return GameTriggerType::MoreOrEqual;
  if (text == "Equal") return GameTriggerType::Equal;
  return GameTriggerType::Less;
}

}  // namespace Quillmarch
