#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// The player's preferences: a key-value store in an SQLite database, one row per key
/// with its type. Every Set is committed before it returns, so a value survives the
/// process being killed right after. A key written as one type reads the default when
/// asked for as another. Errors of the database (unreadable, wrong schema) throw
/// std::runtime_error naming the file; the file is never replaced. A write that fails (a
/// full disk, a file locked by another program) loses nothing: the value is kept in memory
/// and read back from there, the failure is reported once (log and failure handler), and
/// RetryWrites tries again.
class SettingsStore {
public:
  /// Thrown when the file is there but is no readable settings database: a directory,
  /// random bytes, a truncated or damaged database, another program's database.
  class Unreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  struct Opened {
    std::unique_ptr<SettingsStore> Store;
    /// Empty when the file opened as it was; otherwise what happened, for the player.
    std::string Problem;
  };
  /// Opens the game's store. An unreadable file (see Unreadable) is moved aside to
  /// "<name>.unreadable-<UTC time>" (with "-2", "-3"... when that name is taken, so
  /// nothing is overwritten), together with its journal files, and a fresh store with
  /// defaults takes its place; if that cannot be made either, the store lives in memory
  /// for this run. Logs what happened. Other failures throw as the constructor does.
  static Opened OpenOrSetAside(const std::filesystem::path& path);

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

  /// Values whose write failed and that live only in memory for now.
  size_t UnwrittenCount() const;
  /// Writes the kept values again; true when every one is in the file.
  bool RetryWrites();
  /// Called once when writes start failing (again only after they all succeeded), with a
  /// message naming the file and the reason; the game shows it on screen.
  static void SetWriteFailureHandler(std::function<void(const std::string&)> handler);
  /// Called after every write or delete that reached the file (the browser build copies
  /// the file out to the page's storage then); nullptr clears.
  static void SetCommitHandler(std::function<void()> handler);

  /// The store the game reads and writes; throws std::logic_error if none is set.
  static SettingsStore& Current();
  /// Not owned; a store that is destroyed while current clears it. nullptr clears.
  static void SetCurrent(SettingsStore* store);
  static bool HasCurrent();

private:
  struct Database;

  struct Unwritten {
    int type = 0;
    std::string text;
    int intValue = 0;
    float floatValue = 0.0f;
  };
  // Runs the write of `value` under `key`; on failure keeps it and reports.
  void WriteOrKeep(std::string_view key, const Unwritten& value);
  bool TryWrite(std::string_view key, const Unwritten& value, std::string* error);
  const Unwritten* FindUnwritten(std::string_view key, int type) const;

  std::filesystem::path m_Path;
  std::unique_ptr<Database> m_Database;
  std::map<std::string, Unwritten, std::less<>> m_Unwritten;
  bool m_FailureReported = false;
};

}  // namespace engine
