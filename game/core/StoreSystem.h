#pragma once
// Holds the skin catalogue "GameConfig/Skins", in file order.
#include <string>
#include <vector>

#include "engine/arch/Architecture.h"
#include "game/core/ModelItem.h"

namespace Quillmarch {

class CsvParser;

class StoreSystem final : public engine::ISystem {
 public:
  static constexpr const char* kCatalogue = "GameConfig/Skins";

  /// Reads the catalogue once to check it: a broken file stops the container's start-up
  /// here, in the registration step, before any model writes to the settings store.
  StoreSystem();

  /// The skin catalogue in file order; empty until initialisation.
  std::vector<ModelItem> models;

  void Init() override;
  /// The first item with exactly this id, or null.
  const ModelItem* GetModelItem(const std::string& uuid) const;
  /// True when some item has this id.
  bool ContainItem(const std::string& uuid) const { return GetModelItem(uuid) != nullptr; }

  /// The catalogue as the file holds it; throws CatalogueError naming file, line and column.
  static std::vector<ModelItem> ReadCatalogue(const CsvParser& parser);
};

}  // namespace Quillmarch
