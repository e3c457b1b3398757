/*
 * Builds a catalogue item from a parsed row, fetching each field by column name. Columns lists the
 * same five names for the loader StoreSystem calls, so the two must change together.
 */
#include "game/core/ModelItem.h"

#include "game/core/CsvCatalogue.h"

namespace Quillmarch {

const std::vector<std::string>& ModelItem::Columns() {
  static const std::vector<std::string> columns = {"Name", "ResName", "IconName", "UUID", "Price"};
  return columns;
}

ModelItem ModelItem::Create(const CsvRow& row) {
  ModelItem item;
  item.name = CsvCatalogue::Field(row, "Name");
  item.modelName = CsvCatalogue::Field(row, "ResName");
  item.iconName = CsvCatalogue::Field(row, "IconName");
  item.uuid = CsvCatalogue::Field(row, "UUID");
  item.price = CsvCatalogue::Int(row, "Price");
  return item;
}

}  // namespace Quillmarch
