#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Where the game keeps the player's files. Each place follows the XDG base directory
/// rules (a variable that is unset, empty or relative is ignored); the folder given to
/// SetDataDir (--data-dir) holds all three instead. Each is created if missing; a folder
/// that cannot be made, or neither the variable nor HOME set, throws std::runtime_error
/// naming it.
class Paths {
public:
  /// Progress and the settings store: $XDG_DATA_HOME/quillmarch, else
  /// $HOME/.local/share/quillmarch.
  static std::filesystem::path DataDir();
  /// The JSON config file: $XDG_CONFIG_HOME/quillmarch, else $HOME/.config/quillmarch.
  static std::filesystem::path ConfigDir();
  /// The log: $XDG_STATE_HOME/quillmarch, else $HOME/.local/state/quillmarch.
  static std::filesystem::path StateDir();
  /// Files the game can make again (baked navmeshes): $XDG_CACHE_HOME/quillmarch, else
  /// $HOME/.cache/quillmarch; under --data-dir, its "cache" folder.
  static std::filesystem::path CacheDir();
  /// From --data-dir; an empty path goes back to the environment's choice.
  static void SetDataDir(const std::filesystem::path& dir);
  static void Reset() { SetDataDir({}); }

  /// Earlier versions kept the config file and the log in the data folder. Moves each to
  /// its own place, once: a file already at the new place is never overwritten (the old
  /// one then stays where it is). Nothing to do under --data-dir. Returns one line per
  /// file moved or kept, for the log.
  static std::vector<std::string> MoveOldFiles();
};

}  // namespace engine
