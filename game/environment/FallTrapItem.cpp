/*
 * Reads a tile kind from its JSON asset and shares one read-only instance among all callers that
 * ask for the same path.
 */
#include "game/environment/FallTrapItem.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/ResetHook.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

namespace {
std::map<std::string, std::shared_ptr<const FallTrapItem>>& Cache() {
  static std::map<std::string, std::shared_ptr<const FallTrapItem>> cache;
  return cache;
}
const engine::ResetHook g_Reset([] { Cache().clear(); });
}  // namespace

std::shared_ptr<const FallTrapItem> FallTrapItem::Load(const std::string& path) {
  if (auto it = Cache().find(path); it != Cache().end()) return it->second;
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Warning("FallTrapItem: no asset \"" + path + "\"");
    return nullptr;
  }
  auto item = std::make_shared<FallTrapItem>();
  try {
    const auto j = nlohmann::json::parse(*text);
    // Absent keys fall back to defaults: no materials, a time of 0, canBeDestroy true. A value of
    // the wrong type throws instead and ends in the catch below.
    for (const auto& m : j.value("trapMaterials", nlohmann::json::array()))
      item->trapMaterials.push_back(engine::Material::Resolve(m.get<std::string>()));
    item->destroyTime = j.value("destroyTime", 0.0f);
    item->canBeDestroy = j.value("canBeDestroy", true);
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Warning("FallTrapItem \"" + path + "\": " + e.what());
    return nullptr;
  }
  // Only a fully read item is cached, so a missing or malformed asset is tried, and warned about,
  // again on the next call.
  Cache()[path] = item;
  return item;
}
