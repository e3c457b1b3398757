#pragma once
// Where the window was and how big, kept in the settings store between runs so the next
// start opens it there again. A size below the smallest usable window, or a missing key,
// reads as nothing remembered.
#include <optional>

namespace engine {

class SettingsStore;

struct WindowPlacement {
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  static std::optional<WindowPlacement> Load(const SettingsStore& store);
  /// Writes all four keys; a size below the minimum is not written.
  static void Save(SettingsStore& store, const WindowPlacement& placement);
};

}  // namespace engine
