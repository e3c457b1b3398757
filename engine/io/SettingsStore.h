#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    /// The backed-up keys were put back from the backup file (see KeepBackup).
    bool Restored = false;
    /// The file cannot be written now (a read-only folder or file, a full disk, a lock):
    /// the values live in memory and RetryWrites writes them once it can.
    bool Unwritable = false;
  };
  /// Opens the game's store. An unreadable file (see Unreadable) is moved aside to
  /// "<name>.unreadable-<UTC time>" (with "-2", "-3"... when that name is taken, so
  /// nothing is overwritten), together with its journal files, and a fresh store takes
  /// its place, holding what the backup file (BackupPath) keeps of `backupKeys` and
  /// defaults for the rest. A file that cannot be opened for writing (see Opened::
  /// Unwritable) gives a store in memory holding what can still be read of it (or of the
  /// backup). The store keeps its backup of `backupKeys` from then on. Logs what happened.
  static Opened OpenOrSetAside(const std::filesystem::path& path, const std::vector<std::string>& backupKeys = {});

  /// "<store file>.backup.json": where OpenOrSetAside keeps the backup of a store.
  static std::filesystem::path BackupPath(const std::filesystem::path& storePath);
  /// Keeps a copy of `keys` in `file` (small JSON, replaced whole through a temporary
  /// file, flushed to disk and renamed, so it is either the old or the new copy), written
  /// now if it differs and again whenever one of the keys changes.
  void KeepBackup(const std::filesystem::path& file, std::vector<std::string> keys);
  /// Writes each of `keys` that `file` holds into this store; the number written, or -1
  /// (logged, naming the file) when the file is missing or cannot be read.
  int RestoreBackup(const std::filesystem::path& file, const std::vector<std::string>& keys);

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
  /// Writes the kept values again (opening the file first when it could not be opened
  /// for writing at start); true when every one is in the file.
  bool RetryWrites();
  /// True while the file could not be opened for writing and the values live in memory.
  bool Detached() const { return m_Detached; }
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
    int type = 0;  // 0: the key was deleted
    std::string text;
    int intValue = 0;
    float floatValue = 0.0f;
  };
  // Runs the write of `value` under `key`; on failure keeps it and reports.
  void WriteOrKeep(std::string_view key, const Unwritten& value);
  bool TryWrite(std::string_view key, const Unwritten& value, std::string* error);
  const Unwritten* FindUnwritten(std::string_view key, int type) const;
  // A store in memory standing in for `path`, which cannot be opened for writing
  // (`reason`): it holds the rows that can still be read from the file.
  static std::unique_ptr<SettingsStore> Detach(const std::filesystem::path& path, const std::string& reason);
  bool CopyRowsFrom(const std::filesystem::path& path, std::string* error);
  bool Attach();
  void NoteBackupValue(std::string_view key, const Unwritten* value);
  void WriteBackup();

  std::filesystem::path m_Path;
  std::unique_ptr<Database> m_Database;
  std::map<std::string, Unwritten, std::less<>> m_Unwritten;
  bool m_FailureReported = false;
  bool m_Detached = false;
  bool m_PendingDeleteAll = false;  // DeleteAll while detached, done on the file when attached
  std::string m_DetachReason;

  std::filesystem::path m_BackupFile;
  std::vector<std::string> m_BackupKeys;
  std::map<std::string, Unwritten, std::less<>> m_BackupValues;
  std::string m_BackupText;  // what the backup file holds (or is to hold)
  bool m_BackupFailureReported = false;
};

}  // namespace engine
