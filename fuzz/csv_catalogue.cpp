// Both catalogues (the skins and the levels) read through their real loaders: the
// input stands for the shipped CSV file. A CatalogueError is the expected answer to a
// bad file; anything else escaping, or a crash, is a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/core/CatalogueError.h"
#include "game/core/CsvParser.h"
#include "game/core/StoreSystem.h"
#include "game/flow/GamePlaySystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Quillmarch::CsvParser parser;
  (void)parser.ParseCSV(qmfuzz::Text(data, size));
  qmfuzz::WriteAsset("GameConfig/Skins.csv", data, size);
  try {
    (void)Quillmarch::StoreSystem::ReadCatalogue(parser);
  } catch (const Quillmarch::CatalogueError&) {
  }
  qmfuzz::WriteAsset("GameConfig/SceneConfig.csv", data, size);
  try {
    (void)Quillmarch::GamePlaySystem::ReadCatalogue(parser);
  } catch (const Quillmarch::CatalogueError&) {
  }
  return 0;
}
