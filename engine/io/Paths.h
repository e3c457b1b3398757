#pragma once
#include <filesystem>

namespace engine {

/// Where the game keeps the player's files (settings, logs, saves).
class Paths {
public:
  /// The folder given to SetDataDir, else $XDG_DATA_HOME/quillmarch, else
  /// $HOME/.local/share/quillmarch. Created if missing; throws std::runtime_error naming
  /// the folder if it cannot be, or if neither variable is set.
  static std::filesystem::path DataDir();
  /// From --data-dir; an empty path goes back to the environment's choice.
  static void SetDataDir(const std::filesystem::path& dir);
  static void Reset() { SetDataDir({}); }
};

}  // namespace engine
