/*
 * Fills the SDK settings from the "sdk" object of a JSON file. LoadFile opens the file and checks
 * its outer shape, then hands each known key to Read, which stores a value of the right kind or
 * throws an error naming the file and the key. A missing key leaves the setting as it was.
 */
#include "game/services/SdkSettings.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "engine/core/ResetHook.h"
#include "engine/io/JsonFile.h"
#include "nlohmann/json.hpp"

namespace {
const engine::ResetHook g_Reset([] { SdkSettings::Reset(); });

// Each field is checked for its exact kind (and a whole number for its range) here, so
// that a wrong value names the file and the field instead of ending the run in the
// JSON library.
template <class T>
void Read(const nlohmann::json& sdk, const char* key, std::optional<T>& out, const std::string& file) {
  // An absent key is no error: the optional keeps what an earlier source set, or stays empty.
  auto it = sdk.find(key);
  if (it == sdk.end()) return;
  // This always throws, so the lines after a failed check never run.
  auto fail = [&](const char* expected) {
    throw std::runtime_error(file + ": object \"sdk\" field \"" + key + "\": expected " + expected + ", found " + engine::JsonShown(*it));
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) fail("true or false");
    out = it->get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    // A number written as 8.0 is a float to the JSON library and is refused.
    if (!it->is_number_integer()) fail("a whole number");
    // Unsigned values are compared unsigned: read as int64_t, 18446744073709551615 would become -1
    // and pass the range check.
    if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                 : (it->get<int64_t>() < std::numeric_limits<int>::min() || it->get<int64_t>() > std::numeric_limits<int>::max()))
      fail("a whole number that fits in 32 bits");
    out = static_cast<int>(it->get<int64_t>());
  } else {
    if (!it->is_string()) fail("a string");
    out = it->get<std::string>();
  }
}
}  // namespace

void SdkSettings::LoadFile(const std::filesystem::path& file) {
  nlohmann::json j;
  try {
    j = engine::ReadJsonFile(file, file.string());
  } catch (const engine::JsonFileError& e) {
    throw std::runtime_error(e.what());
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
  // serviceContact is a plain string with a default, so it is read through an optional that shows
  // whether the key was there.
  std::optional<std::string> contact;
  Read(*it, "serviceContact", contact, name);
  if (contact) serviceContact = *contact;
}
