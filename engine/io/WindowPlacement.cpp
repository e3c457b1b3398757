/*
 * Keeps a window's position and size in the settings store as four integers, and yields them on
 * load only when all four are usable.
 */
#include "engine/io/WindowPlacement.h"

#include <climits>

#include "engine/io/SettingsStore.h"

namespace engine {

namespace {
constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";
constexpr int kMissing = INT_MIN;
}  // namespace

std::optional<WindowPlacement> WindowPlacement::Load(const SettingsStore& store) {
  WindowPlacement p{store.GetInt(kX, kMissing), store.GetInt(kY, kMissing), store.GetInt(kWidth, kMissing),
                    store.GetInt(kHeight, kMissing)};
  // Negative positions pass, so only the marker rejects x and y; a missing size, read as INT_MIN,
  // fails the minimum check.
  if (p.x == kMissing || p.y == kMissing || p.width < kMinWidth || p.height < kMinHeight) return std::nullopt;
  return p;
}

void WindowPlacement::Save(SettingsStore& store, const WindowPlacement& p) {
  // Leaves the previously stored placement in place instead of overwriting it with one Load would
  // reject.
  if (p.width < kMinWidth || p.height < kMinHeight) return;
  store.SetInt(kX, p.x);
  store.SetInt(kY, p.y);
  store.SetInt(kWidth, p.width);
  store.SetInt(kHeight, p.height);
}

}  // namespace engine
