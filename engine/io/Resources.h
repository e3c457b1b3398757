#pragma once
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Finds the game's resources under one root folder. Resources are named by paths
/// relative to the root with '/' separators and no extension ("UI/MainMenuPanel").
/// A name that would leave the root (absolute, "..", backslash, NUL, or a symlink that
/// points outside) is refused with a warning naming it, and reads as absent.
class Resources {
public:
  /// In order: the root given to SetRoot; $QM_ASSETS; an "assets" folder beside the
  /// executable or in its parent folder; the source tree's assets folder. The reference
  /// lasts until the next SetRoot or Reset.
  static const std::filesystem::path& Root();
  static void SetRoot(const std::filesystem::path& root);
  /// Forgets SetRoot and the cached default, so the next call looks again; for tests.
  static void Reset();

  /// The first existing regular file among path + each extension, tried in order (an
  /// extension is written with its dot; "" tries the path as given).
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      std::initializer_list<std::string_view> extensions);
  static bool Exists(std::string_view path, std::initializer_list<std::string_view> extensions);

  /// Text of path with .txt, .csv, .json or .lang, or of path as given when it already
  /// ends in one of them; a UTF-8 byte order mark is dropped.
  static std::optional<std::string> LoadText(std::string_view path);
};

}  // namespace engine
