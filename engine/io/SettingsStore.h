#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// The player's preferences: a key-value store in an SQLite database, one row per key
/// with its type. Every Set is committed before it returns, so a value survives the
/// process being killed right after. A key written as one type reads the default when
/// asked for as another. Errors of the database (unreadable, wrong schema, a write that
/// fails) throw std::runtime_error naming the file; the file is never replaced.
class SettingsStore {
public:
  /// Opens or creates the database at path (creating its parent folders); ":memory:"
  /// makes a store that lives only as long as this object.
  explicit SettingsStore(const std::filesystem::path& path);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  /// Throws std::invalid_argument for NaN, which SQLite cannot keep.
  void SetFloat(std::string_view key, float value);

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

  /// True if key holds a value of any type.
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::filesystem::path& Path() const { return m_Path; }

  /// The store the game reads and writes; throws std::logic_error if none is set.
  static SettingsStore& Current();
  /// Not owned; a store that is destroyed while current clears it. nullptr clears.
  static void SetCurrent(SettingsStore* store);
  static bool HasCurrent();

private:
  struct Database;

  std::filesystem::path m_Path;
  std::unique_ptr<Database> m_Database;
};

}  // namespace engine
