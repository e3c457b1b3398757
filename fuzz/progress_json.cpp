// The progress the settings store keeps as JSON text: the owned skins and the day's
// tasks, decoded as the models do at start-up.
#include <cstddef>
#include <cstdint>

#include "engine/io/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/PlayerModel.h"
#include "game/core/TaskModel.h"

namespace {
engine::SettingsStore* g_Store = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qmfuzz::InitAssets();
  g_Store = new engine::SettingsStore(":memory:");
  engine::SettingsStore::SetCurrent(g_Store);
  Quillmarch::TaskModel::SetDateSource([] { return Quillmarch::TaskModel::Date{2026, 12, 24}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = qmfuzz::Text(data, size);
  g_Store->DeleteAll();
  g_Store->SetString("playerModels", text);
  g_Store->SetString("currentModel", "10000002");
  {
    Quillmarch::PlayerModel player;
    player.Init();
  }
  g_Store->SetString(Quillmarch::TaskModel::kTaskKey, text);
  g_Store->SetString(Quillmarch::TaskModel::kDateKey, Quillmarch::TaskModel::DateKey({2026, 12, 24}));
  {
    Quillmarch::TaskModel tasks;
    tasks.Init();
    (void)Quillmarch::TaskModel::Encode(tasks.tasks());
  }
  return 0;
}
