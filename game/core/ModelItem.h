#pragma once
// One row of the skin catalogue "GameConfig/Skins".
#include <memory>
#include <string>

#include "game/core/CsvParser.h"

namespace Quillmarch {

class ModelItem {
 public:
  /// Display name; nothing reads it. Column "Name".
  std::string name;
  /// Material of the skin, loaded from "ModelSkinMat/" + modelName. Column "ResName".
  std::string modelName;
  /// Store picture, loaded from "ModelPreview/" + iconName. Column "IconName".
  std::string iconName;
  /// The skin id. Column "UUID".
  std::string uuid;
  /// Price in stars; -1 marks a skin unlocked by a rewarded video. Column "Price".
  int price = 0;

  /// The catalogue's columns, all required.
  static const std::vector<std::string>& Columns();
  /// An item from one parsed row; throws CatalogueError::InColumn for a missing column or
  /// a "Price" that is not a whole number.
  static ModelItem Create(const CsvRow& row);
  /// A copy (the store panel works on copies).
  std::unique_ptr<ModelItem> Clone() const { return std::make_unique<ModelItem>(*this); }

  bool operator==(const ModelItem&) const = default;
};

}  // namespace Quillmarch
