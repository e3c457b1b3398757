#include "game/services/SdkSettings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "nlohmann/json.hpp"

namespace {
const bool g_ResetHooked = [] {
  engine::Engine::AddResetHook([] { SdkSettings::Reset(); });
  return true;
}();

template <class T>
void Read(const nlohmann::json& sdk, const char* key, std::optional<T>& out, const std::string& file) {
  auto it = sdk.find(key);
  if (it == sdk.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(file + ": \"sdk\"." + key + " has the wrong type (" + it->dump() + ")");
  }
}
}  // namespace

void SdkSettings::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(ss.str(), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(file.string() + ": malformed JSON (" + e.what() + ")");
  }
  if (!j.is_object()) throw std::runtime_error(file.string() + ": expected a JSON object");
  auto it = j.find("sdk");
  if (it == j.end()) return;
  if (!it->is_object()) throw std::runtime_error(file.string() + ": \"sdk\" must be an object");
  const std::string name = file.string();
  Read(*it, "isTest", isTest, name);
  Read(*it, "nStatus", nStatus, name);
  Read(*it, "bAdProj", bAdProj, name);
  Read(*it, "bReward", bReward, name);
  Read(*it, "nPlan", nPlan, name);
  Read(*it, "sChannel", sChannel, name);
  Read(*it, "nAge", nAge, name);
  std::optional<std::string> contact;
  Read(*it, "serviceContact", contact, name);
  if (contact) serviceContact = *contact;
}
