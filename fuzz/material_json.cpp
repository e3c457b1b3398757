// Material files, read through the cached loader as a mesh renderer asks for them.
#include <cstddef>
#include <cstdint>

#include "engine/render/Material.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::WriteAsset("Fuzz/Material.json", data, size);
  engine::Material::ClearCache();
  (void)engine::Material::Load("Fuzz/Material");
  engine::Material::ClearCache();
  return 0;
}
