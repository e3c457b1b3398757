// The two-language text table, read as the game reads it at first use.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/core/LocalizationManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::WriteAsset("My/lang.txt", data, size);
  LocalizationManager::Reset();
  LocalizationManager& table = LocalizationManager::GetInstance();
  for (const auto& [key, text] : table.dic1) (void)table.GetValue(key);
  LocalizationManager::Reset();
  return 0;
}
