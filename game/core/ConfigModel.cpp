/*
 * Fills the settings model from the settings store and connects its values to the store, the
 * display and the UI. Init runs in stages: it loads the values, registers the writers that store
 * later changes, then registers the handlers that pass screen and UI settings on, which also run
 * once with the loaded value. A change made anywhere through SetValue therefore reaches both the
 * store and the screen.
 */
#include "game/core/ConfigModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/io/SettingsStore.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/ui/Canvas.h"

namespace Quillmarch {

namespace {

// An out-of-range number gives the default, not the nearest bound: a cameraSensitivity of 5 reads
// as 1, not 3. With a step, the value snaps to the grid counted from lo: a renderScale of 0.73 is
// 4.6 steps above 0.5, rounds to 5 and gives 0.75. The last clamp removes float error that could
// push the result past a bound.
float ReadFloat(const char* key, float def, float lo, float hi, float step = 0.0f) {
  float v = engine::SettingsStore::Current().GetFloat(key, def);
  if (!std::isfinite(v) || v < lo || v > hi) return def;
  if (step > 0.0f) v = lo + std::round((v - lo) / step) * step;
  return std::clamp(v, lo, hi);
}

// A value outside the list gives the default, so a stored frameCap of 45 reads as 0.
int ReadChoice(const char* key, int def, std::initializer_list<int> allowed) {
  const int v = engine::SettingsStore::Current().GetInt(key, def);
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end() ? v : def;
}

template <class T>
void Persist(engine::Bindable<T>& value, const char* key) {
  // The handler keeps the key pointer, not a copy of the text, so pass a string literal or
  // something else that outlives the value.
  value.Register([key](const T& v) {
    if constexpr (std::is_same_v<T, float>) engine::SettingsStore::Current().SetFloat(key, v);
    else engine::SettingsStore::Current().SetInt(key, v);
  });
}

}  // namespace

void ConfigModel::Init() {
  auto& store = engine::SettingsStore::Current();
  // The two switches are only compared with 0 later, so they are loaded without a range check.
  bgmVolume.SetValue(store.GetFloat("bgmVolume", 1.0f));
  seVolume.SetValue(store.GetFloat("seVolume", 1.0f));
  musicLevel.SetValue(ReadFloat("musicLevel", 1.0f, 0.0f, 1.0f));
  effectsLevel.SetValue(ReadFloat("effectsLevel", 1.0f, 0.0f, 1.0f));
  windowMode.SetValue(ReadChoice("windowMode", 0, {0, 1, 2}));
  renderScale.SetValue(ReadFloat("renderScale", 1.0f, 0.5f, 1.0f, 0.05f));
  vsync.SetValue(ReadChoice("vsync", 1, {0, 1}));
  frameCap.SetValue(ReadChoice("frameCap", 0, {30, 60, 120, 0}));
  cameraSensitivity.SetValue(ReadFloat("cameraSensitivity", 1.0f, 0.25f, 3.0f, 0.05f));
  invertY.SetValue(ReadChoice("invertY", 0, {0, 1}));
  reducedMotion.SetValue(ReadChoice("reducedMotion", 0, {0, 1}));
  uiScale.SetValue(ReadFloat("uiScale", 1.0f, 1.0f, 1.5f, 0.05f));
  // Registered after loading, so that loading writes nothing.
  Persist(bgmVolume, "bgmVolume");
  Persist(seVolume, "seVolume");
  Persist(musicLevel, "musicLevel");
  Persist(effectsLevel, "effectsLevel");
  Persist(windowMode, "windowMode");
  Persist(renderScale, "renderScale");
  Persist(vsync, "vsync");
  Persist(frameCap, "frameCap");
  Persist(cameraSensitivity, "cameraSensitivity");
  Persist(invertY, "invertY");
  Persist(reducedMotion, "reducedMotion");
  Persist(uiScale, "uiScale");

  // The screen and the UI size take each value at once; the window applies it next frame.
  windowMode.RegisterWithInitValue([](const int& v) { engine::DisplaySettings::Current().SetMode(static_cast<engine::WindowMode>(v)); });
  renderScale.RegisterWithInitValue([](const float& v) { engine::DisplaySettings::Current().SetRenderScale(v); });
  vsync.RegisterWithInitValue([](const int& v) { engine::DisplaySettings::Current().SetVsync(v != 0); });
  frameCap.RegisterWithInitValue([](const int& v) { engine::DisplaySettings::Current().SetFrameCap(v); });
  uiScale.RegisterWithInitValue([](const float& v) { engine::Canvas::SetUserScale(v); });
  // F11 in the window changes the mode too; the stored choice follows it.
  engine::DisplaySettings::Current().SetToggleHandler([this](engine::WindowMode m) { windowMode.SetValue(static_cast<int>(m)); });
}

// The toggle handler captures this, so it must be removed before the model is gone, or F11 would
// call into a destroyed object.
ConfigModel::~ConfigModel() { engine::DisplaySettings::Current().SetToggleHandler(nullptr); }

}  // namespace Quillmarch
