/*
 * Reads the skin catalogue twice: the constructor discards the result and only lets errors
 * surface, while Init keeps the list that look-ups scan.
 */
#include "game/core/StoreSystem.h"

#include "engine/io/Log.h"
#include "game/core/CsvCatalogue.h"
#include "game/core/PlayerModel.h"

namespace Quillmarch {

StoreSystem::StoreSystem() { ReadCatalogue(CsvParser{}); }

void StoreSystem::Init() {
  models = ReadCatalogue(GetUtility<CsvParser>());
  const std::string defaultId = PlayerModel::kDefaultModel;
  // A missing default skin only warns, so start-up continues.
  if (!ContainItem(defaultId))
    engine::Log::Warning(std::string(kCatalogue) + ": the default skin \"" + defaultId + "\" is not in the catalogue");
}

// The pointer refers into models and is valid only while that vector is unchanged.
const ModelItem* StoreSystem::GetModelItem(const std::string& uuid) const {
  for (const auto& m : models)
    if (m.uuid == uuid) return &m;
  return nullptr;
}

std::vector<ModelItem> StoreSystem::ReadCatalogue(const CsvParser& parser) {
  auto lines = CsvCatalogue::Load(parser, kCatalogue, ModelItem::Columns());
  return CsvCatalogue::Build<ModelItem>(kCatalogue, lines, [](const CsvRow& row) { return ModelItem::Create(row); });
}

}  // namespace Quillmarch
