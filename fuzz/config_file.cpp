// The player's config file (SDK settings). A malformed file is answered with a
// std::runtime_error naming it; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "game/services/SdkSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = qmfuzz::WriteAsset("config/config.json", data, size);
  SdkSettings settings;
  try {
    settings.LoadFile(file);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
