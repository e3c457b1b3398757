#pragma once
// The player's lasting progress: stars, owned skins and the worn skin. Loaded once at
// container start-up and written back to the settings store on every change.
#include <memory>
#include <string>
#include <vector>

#include "engine/arch/Architecture.h"
#include "engine/arch/Bindable.h"

namespace Quillmarch {

using ModelList = std::shared_ptr<std::vector<std::string>>;

class PlayerModel final : public engine::IModel {
 public:
  static constexpr const char* kDefaultModel = "10000001";
  /// The skin every player owns from the start.
  const std::string DefaultModel = kDefaultModel;
  /// Ids of the owned skins in the order they were gained. Edited in place, then
  /// re-announced; every announcement stores the list under "playerModels".
  engine::Bindable<ModelList> models;
  /// Id of the worn skin, stored under "currentModel".
  engine::Bindable<std::string> currentModel;
  /// Stars owned, stored under "starCount".
  engine::Bindable<int> starCount{0};

  void Init() override;
  /// Appends `uuid` (duplicates too: callers check ownership first) and stores the list.
  void AddModel(const std::string& uuid);
  /// Adds (or, negative, takes) stars, saturating at 0 and INT_MAX instead of overflowing
  /// a stored count that is already near the top.
  void AddStars(int delta);
  /// True when the owned list holds `uuid`.
  bool Owns(const std::string& uuid) const;

  /// The stored text of a list: a compact JSON array of strings.
  static std::string Encode(const std::vector<std::string>& list);
  /// Where a stored list that did not decode is kept, for the player or support to recover.
  static constexpr const char* kUndecodedKey = "playerModelsUndecoded";
  /// The skin ids (quoted digits) readable from a damaged stored list, in order, once each.
  static std::vector<std::string> SalvageIds(const std::string& text);
};

}  // namespace Quillmarch
