#include "game/core/ConfigModel.h"

#include "engine/io/SettingsStore.h"

namespace Quillmarch {

void ConfigModel::Init() {
  auto& store = engine::SettingsStore::Current();
  bgmVolume.SetValue(store.GetFloat("bgmVolume", 1.0f));
  seVolume.SetValue(store.GetFloat("seVolume", 1.0f));
  // Registered after loading, so that loading writes nothing.
  bgmVolume.Register([](const float& v) { engine::SettingsStore::Current().SetFloat("bgmVolume", v); });
  seVolume.Register([](const float& v) { engine::SettingsStore::Current().SetFloat("seVolume", v); });
}

}  // namespace Quillmarch
