/*
 * Keeps typed key-value settings in one SQLite table, prefs, and goes on from memory when the file
 * cannot be written. A Set call passes an Unwritten to WriteOrKeep, which updates the JSON backup,
 * tries the database and, on failure, holds the value in m_Unwritten until RetryWrites succeeds.
 * Reads look in m_Unwritten first and then in the table. OpenOrSetAside wraps the constructor: a
 * damaged file is moved aside, and an unwritable one is replaced by a detached memory copy that
 * Attach later swaps for the real file.
 */
#include "engine/io/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/core.h>
#include <sqlite3.h>

#include "engine/io/JsonFile.h"
#include "engine/io/Log.h"
#include "nlohmann/json.hpp"

namespace engine {

// Durability: WAL journal with synchronous=NORMAL. A commit is in the WAL file (and so
// in the OS) when the statement returns, which survives the process being killed; only
// a power cut can lose the last writes, and the database stays consistent even then.
// FULL would add an fsync per write, and a settings slider may write every frame.

namespace {

// Stored in the type column; never renumber, the files outlive the code.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

// Not owned: the caller of SetCurrent keeps the store alive, and the destructor clears this
// pointer when the current store goes away.
SettingsStore* g_Current = nullptr;

std::function<void()>& CommitHandler() {
  static std::function<void()> handler;
  return handler;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a cached statement however the call ends, so that no statement keeps a read
// transaction open between calls (which would block other connections' checkpoints).
class ScopedReset {
public:
  explicit ScopedReset(sqlite3_stmt* statement) : m_Statement(statement) {}
  ~ScopedReset() {
    // sqlite3_reset keeps the bindings, and BindText binds pointers into the caller's text.
    // Clearing them leaves no such pointer in the cached statement once that text is gone.
    sqlite3_reset(m_Statement);
    sqlite3_clear_bindings(m_Statement);
  }
  ScopedReset(const ScopedReset&) = delete;
  ScopedReset& operator=(const ScopedReset&) = delete;

private:
  sqlite3_stmt* m_Statement;
};

std::runtime_error StoreError(const std::filesystem::path& path, std::string_view what, std::string_view reason) {
  return std::runtime_error(fmt::format("SettingsStore '{}': {}: {}", path.string(), what, reason));
}

std::string DatabaseMessage(sqlite3* db) {
  return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, and an empty view may carry one.
  const char* data = text.data() != nullptr ? text.data() : "";
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text has to outlive the
  // step.
  sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Execute(sqlite3* db, const std::filesystem::path& path, const char* sql, std::string_view what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message != nullptr ? message : DatabaseMessage(db);
    sqlite3_free(message);
    throw StoreError(path, what, reason);
  }
}

std::vector<std::string> ColumnStrings(sqlite3* db, const std::filesystem::path& path, const char* sql, int column,
                                       std::string_view what) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) throw StoreError(path, what, DatabaseMessage(db));
  Statement statement(raw);
  std::vector<std::string> values;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
    values.emplace_back(text != nullptr ? text : "");
  }
  // The loop also ends on errors such as a locked or corrupt file. Without this test a list cut
  // short would pass for a complete one.
  if (rc != SQLITE_DONE) throw StoreError(path, what, DatabaseMessage(db));
  return values;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) joined += (joined.empty() ? "" : ", ") + value;
  return joined;
}

// Accepts our own table, creates it in an empty database, and refuses anything else:
// the path may point at a file of another program, which we must not alter.
void CheckOrCreateSchema(sqlite3* db, const std::filesystem::path& path) {
  // The backslash makes the underscore literal, since a bare one matches any character in LIKE:
  // sqlite_sequence is skipped as SQLite's own, while a table called sqliteX counts as foreign.
  const std::vector<std::string> tables = ColumnStrings(
      db, path, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
      0, "not a readable settings database");
  bool hasPrefs = false;
  for (const std::string& table : tables) hasPrefs = hasPrefs || table == "prefs";
  if (!hasPrefs && !tables.empty()) {
    throw SettingsStore::Unreadable(
        StoreError(path, "not a settings database", fmt::format("it holds other tables ({}) and no 'prefs'", Joined(tables)))
            .what());
  }
  if (!hasPrefs) {
    // value has no declared type, so SQLite keeps the storage class it was bound with: the float
    // 1.0 stays REAL and the text "1" stays TEXT, which FindValue depends on. IF NOT EXISTS covers
    // another instance creating the table meanwhile.
    Execute(db, path,
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
            "cannot create the settings table");
    return;
  }
  const std::vector<std::string> columns =
      ColumnStrings(db, path, "PRAGMA table_info(prefs)", 1, "cannot read the settings table");
  const std::vector<std::string> keyColumns = ColumnStrings(
      db, path, "SELECT name FROM pragma_table_info('prefs') WHERE pk > 0", 0, "cannot read the settings table");
  // The upsert's ON CONFLICT(key) needs key to be unique by itself. A primary key over (key, type)
  // gives two entries here and is refused.
  const bool keyIsPrimary = keyColumns.size() == 1 && keyColumns[0] == "key";
  if (columns != std::vector<std::string>{"key", "type", "value"} || !keyIsPrimary) {
    throw SettingsStore::Unreadable(StoreError(path, "wrong schema",
                     fmt::format("table 'prefs' has columns ({}), expected (key, type, value) with key as primary key",
                                 Joined(columns))).what());
  }
}

// Reading a damaged file fails with one of these; any other failure (a locked file, a
// full disk) says nothing about the file's contents.
bool IsDamage(sqlite3* db) {
  // Extended codes carry the primary code in their low byte, so the mask lets every variety of
  // SQLITE_CORRUPT match.
  const int code = sqlite3_errcode(db) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// A truncated file may still show its table list; the check walks every page.
void CheckIntact(sqlite3* db, const std::filesystem::path& path) {
  const std::vector<std::string> problems = ColumnStrings(db, path, "PRAGMA quick_check", 0, "not a readable settings database");
  if (problems != std::vector<std::string>{"ok"}) {
    throw SettingsStore::Unreadable(StoreError(path, "damaged settings database", Joined(problems)).what());
  }
}

}  // namespace

// One connection and the statements prepared on it once for reuse. Holding it by pointer lets
// Attach exchange databases with a swap.
struct SettingsStore::Database {
  sqlite3* Db = nullptr;
  Statement Upsert;
  Statement Select;
  Statement Exists;
  Statement Delete;
  Statement DeleteAll;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    // Statements first: a connection with live statements does not close.
    Upsert.reset();
    Select.reset();
    Exists.reset();
    Delete.reset();
    DeleteAll.reset();
    sqlite3_close(Db);
  }

  Statement Prepare(const std::filesystem::path& path, const char* sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      throw StoreError(path, "cannot prepare a statement", DatabaseMessage(Db));
    }
    return Statement(raw);
  }

  // Outside a transaction a statement commits by itself, so SQLITE_DONE means the change is
  // committed; the handler runs after that and not after a failure.
  void StepWrite(sqlite3_stmt* statement, const std::filesystem::path& path, std::string_view what) const {
    if (sqlite3_step(statement) != SQLITE_DONE) throw StoreError(path, what, DatabaseMessage(Db));
    if (CommitHandler()) CommitHandler()();
  }

  // Leaves Select on the key's row and returns true if the row holds the wanted type;
  // the caller's ScopedReset releases it.
  bool FindValue(std::string_view key, ValueType wanted, int storageClass, const std::filesystem::path& path) const {
    // Column 0 is type and column 1 is value, as the Select text orders them. Callers make their
    // ScopedReset before this call, so a throw releases the statement too.
    sqlite3_stmt* statement = Select.get();
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) throw StoreError(path, fmt::format("cannot read key '{}'", key), DatabaseMessage(Db));
    // The storage class is checked too, so a row edited by hand reads as absent
    // instead of being coerced into nonsense.
    return sqlite3_column_int(statement, 0) == static_cast<int>(wanted) &&
           sqlite3_column_type(statement, 1) == storageClass;
  }

  // One upsert for every type: `bindValue` binds the value as parameter 3.
  template <class BindValue>
  void Write(std::string_view key, ValueType type, const std::filesystem::path& path, BindValue bindValue) const {
    sqlite3_stmt* statement = Upsert.get();
    ScopedReset reset(statement);
    BindText(statement, 1, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(type));
    bindValue(statement);
    StepWrite(statement, path, fmt::format("cannot write key '{}'", key));
  }
};

// The order of the steps matters: the file is switched to WAL only after the schema check has
// accepted it, because the switch writes to the file. Unreadable means the contents cannot be
// used; a plain std::runtime_error leaves the file unjudged, and OpenOrSetAside treats the two
// differently.
SettingsStore::SettingsStore(const std::filesystem::path& path)
    : m_Path(path), m_Database(std::make_unique<Database>()) {
  const bool inMemory = path == ":memory:";
  if (std::error_code error; !inMemory && std::filesystem::is_directory(path, error)) {
    throw Unreadable(StoreError(path, "cannot open", "it is a folder").what());
  }
  if (!inMemory && path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) throw StoreError(path, fmt::format("cannot create folder '{}'", path.parent_path().string()), error.message());
  }
  // A file this open creates (no database and no journal of one there before) holds
  // nothing to check. Walking every page of an existing file stays, on every start.
  const bool created = !inMemory && [&] {
    // This has to run before the open, which creates the file. A lone "-wal" or a name that cannot
    // be looked up counts as something there and leads to the full check.
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-journal"})
      if (std::filesystem::exists(path.string() + suffix, error) || error) return false;
    return true;
  }();
  // sqlite3_open_v2 usually gives a handle back even when it fails. Stored here at once, it
  // supplies the message, and ~Database closes it when the constructor throws.
  sqlite3*& db = m_Database->Db;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    throw StoreError(path, "cannot open", DatabaseMessage(db));
  }
  // SQLite falls back to read-only access when the file's permissions forbid writing, so a
  // successful open does not prove that the file can be written.
  if (sqlite3_db_readonly(db, "main") == 1) throw StoreError(path, "cannot open", "the file is read-only");
  sqlite3_busy_timeout(db, 1000);  // another instance of the game may be writing

  try {
    CheckOrCreateSchema(db, path);
    if (!inMemory && !created) CheckIntact(db, path);
    if (!inMemory) Execute(db, path, "PRAGMA journal_mode = WAL", "cannot switch to WAL journal");
  } catch (const Unreadable&) {
    throw;
  } catch (const std::runtime_error& error) {
    // ColumnStrings and Execute throw plain runtime errors. The connection's last code tells
    // damage, where the file may be moved aside, from a lock or a full disk, where it has to stay.
    if (IsDamage(db)) throw Unreadable(error.what());
    throw;
  }
  // Unlike the WAL mode, which the file remembers, this setting belongs to the connection and is
  // needed on every open.
  Execute(db, path, "PRAGMA synchronous = NORMAL", "cannot set synchronous mode");

  // The update replaces type together with value: a string written over an int must not leave type
  // 1 beside text, which FindValue would report as absent.
  m_Database->Upsert = m_Database->Prepare(
      path,
      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  m_Database->Select = m_Database->Prepare(path, "SELECT type, value FROM prefs WHERE key = ?1");
  m_Database->Exists = m_Database->Prepare(path, "SELECT 1 FROM prefs WHERE key = ?1");
  m_Database->Delete = m_Database->Prepare(path, "DELETE FROM prefs WHERE key = ?1");
  m_Database->DeleteAll = m_Database->Prepare(path, "DELETE FROM prefs");
}

namespace {

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Moves `path` and its journal files to the first free "<path>.unreadable-<stamp>[-n]".
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const std::string base = path.string() + ".unreadable-" + UtcStamp();
  // symlink_status looks at the link itself, so a dangling link counts as taken; exists() would
  // follow it and call the name free.
  const auto taken = [](const fs::path& p) {
    std::error_code ignored;
    return fs::symlink_status(p, ignored).type() != fs::file_type::not_found;
  };
  fs::path aside = base;
  for (int n = 2; taken(aside) || taken(aside.string() + "-wal") || taken(aside.string() + "-shm"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  // rename() would replace a file that appeared meanwhile; link-then-unlink would not
  // work for a folder, so the check above is what keeps names apart.
  fs::rename(path, aside);
  // A journal left under the old name would be taken for the new database's own. One that cannot
  // be moved is logged, whereas a failed rename of the main file throws to OpenOrSetAside.
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    const fs::path from = path.string() + journal;
    std::error_code error;
    if (taken(from)) fs::rename(from, aside.string() + journal, error);
    if (error) Log::Warning("SettingsStore: cannot move '{}' aside: {}", from.string(), error.message());
  }
  return aside;
}

}  // namespace

namespace {

// "file:" URI of a path, for the immutable read of a file in a folder we cannot write.
std::string FileUri(const std::filesystem::path& path) {
  // Other bytes are percent-encoded, since a '?' or '#' would end the path: "my prefs.db" becomes
  // file:my%20prefs.db?immutable=1. With immutable SQLite takes no locks and needs no files beside
  // the database.
  std::string uri = "file:";
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?immutable=1";
}

// Replaces `file` with `text` so that a crash leaves the old or the new text, never a mix:
// a temporary file beside it, flushed to disk, renamed over it, and the folder flushed.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string* error) {
  // Beside the target and so normally on its file system, which rename needs to replace it in one
  // step. O_TRUNC clears what an earlier crash may have left.
  const std::string temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Reads errno, so it has to run before close and unlink, which may change it; hence the result
  // variables below.
  const auto fail = [&](const char* what) {
    *error = fmt::format("cannot {} '{}': {}", what, temporary, std::strerror(errno));
    return false;
  };
  if (fd < 0) return fail("create");
  size_t written = 0;
  // write may take fewer bytes than offered: if it takes 4096 of 10000, the next turn starts at
  // offset 4096. A signal (EINTR) just repeats the turn.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const bool result = fail("write");
      ::close(fd);
      ::unlink(temporary.c_str());
      return result;
    }
    written += static_cast<size_t>(n);
  }
  // The data has to be on disk before the rename; otherwise a power cut could leave the new name
  // on an empty or partial file.
  if (::fsync(fd) != 0) {
    const bool result = fail("flush");
    ::close(fd);
    ::unlink(temporary.c_str());
    return result;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    *error = fmt::format("cannot rename '{}' to '{}': {}", temporary, file.string(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  // A bare file name has an empty parent and lies in the current folder. Flushing the folder makes
  // the rename itself durable.
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// RestoreBackup compares against these same names, so changing one here would make the entries in
// existing backups unusable.
const char* TypeName(int type) {
  switch (static_cast<ValueType>(type)) {
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
  }
  return "";
}

}  // namespace

std::filesystem::path SettingsStore::BackupPath(const std::filesystem::path& storePath) {
  return storePath.string() + ".backup.json";
}

// Builds a store on a memory database, filled from the file where that can still be read. Its
// writes fail in TryWrite with this reason and are kept in m_Unwritten, while reads of unchanged
// keys come from the copy.
std::unique_ptr<SettingsStore> SettingsStore::Detach(const std::filesystem::path& path, const std::string& reason) {
  auto store = std::make_unique<SettingsStore>(":memory:");
  std::string error;
  if (std::error_code ignored; std::filesystem::exists(path, ignored) && !store->CopyRowsFrom(path, &error)) {
    Log::Warning(fmt::format("SettingsStore: '{}' cannot be read either ({}); this run starts with defaults", path.string(), error));
  }
  store->m_Path = path;
  store->m_Detached = true;
  store->m_DetachReason = reason;
  // Said once at start; the writes that follow are kept without saying it again.
  store->m_FailureReported = true;
  return store;
}

// Copies the prefs rows of the file at `path` into this (memory) store, reading only.
bool SettingsStore::CopyRowsFrom(const std::filesystem::path& path, std::string* error) {
  sqlite3* source = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
  const auto tryRead = [&]() -> bool {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(source, "SELECT key, type, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) return false;
    Statement rows(raw);
    sqlite3_stmt* upsert = m_Database->Upsert.get();
    int step = SQLITE_OK;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
      ScopedReset reset(upsert);
      // sqlite3_bind_value carries the storage class along, so rows arrive as they were stored,
      // including ones whose type FindValue would reject.
      sqlite3_bind_value(upsert, 1, sqlite3_column_value(raw, 0));
      sqlite3_bind_value(upsert, 2, sqlite3_column_value(raw, 1));
      sqlite3_bind_value(upsert, 3, sqlite3_column_value(raw, 2));
      if (sqlite3_step(upsert) != SQLITE_DONE) return false;
    }
    return step == SQLITE_DONE;
  };
  bool ok = rc == SQLITE_OK && tryRead();
  if (!ok) {
    // A WAL file needs its shared-memory file, which a read-only folder may not let us
    // make: read the main file as it stands instead.
    *error = DatabaseMessage(source);
    sqlite3_close(source);
    source = nullptr;
    // The first attempt may have copied some rows before it failed; the second starts from an
    // empty table so that the two do not mix.
    Execute(m_Database->Db, ":memory:", "DELETE FROM prefs", "cannot clear the copy");
    rc = sqlite3_open_v2(FileUri(path).c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    ok = rc == SQLITE_OK && tryRead();
    if (!ok) {
      *error = DatabaseMessage(source);
      Execute(m_Database->Db, ":memory:", "DELETE FROM prefs", "cannot clear the copy");
    }
  }
  sqlite3_close(source);
  return ok;
}

// Opens the file for writing in place of the memory copy; the kept values are then
// written by the caller.
bool SettingsStore::Attach() {
  std::unique_ptr<SettingsStore> real;
  try {
    real = std::make_unique<SettingsStore>(m_Path);
    // The deletion goes first: values set after DeleteAll are in m_Unwritten, and RetryWrites
    // writes them once Attach has returned.
    if (m_PendingDeleteAll) real->DeleteAll();
  } catch (const std::exception&) {
    return false;
  }
  // The memory database is closed along with real. Changes made while detached are in m_Unwritten
  // and the other rows came from the file, so nothing is lost with it.
  m_Database.swap(real->m_Database);
  m_Detached = false;
  m_PendingDeleteAll = false;
  m_DetachReason.clear();
  Log::Info(fmt::format("{}: the file can be written again", m_Path.string()));
  return true;
}

// Opens the file, or moves an unusable one aside and starts a new one, or runs detached from
// memory; opened.Store is set whenever this returns. The backup is used only if the first open
// failed and no backup key was found.
SettingsStore::Opened SettingsStore::OpenOrSetAside(const std::filesystem::path& path, const std::vector<std::string>& backupKeys) {
  Opened opened;
  const std::filesystem::path backup = BackupPath(path);
  bool restore = false;
  try {
    opened.Store = std::make_unique<SettingsStore>(path);
  } catch (const Unreadable& error) {
    Log::Error(error.what());
    opened.Problem = error.what();
    restore = true;
  } catch (const std::runtime_error& error) {
    // Not the file's fault: the folder or file cannot be written, or the disk is full.
    Log::Error(fmt::format("{}; the game keeps its settings in memory and writes them once it can", error.what()));
    opened.Problem = error.what();
    opened.Unwritable = true;
    opened.Store = Detach(path, error.what());
    restore = true;
  }
  // Store is still null only after Unreadable. In the unwritable case a detached store is already
  // set, and the file must stay where it is.
  if (restore && !opened.Store) {
    try {
      const std::filesystem::path aside = MoveAside(path);
      opened.Store = std::make_unique<SettingsStore>(path);
      opened.Problem += fmt::format("; it was moved to '{}' and the game starts with default settings", aside.string());
      Log::Warning(fmt::format("SettingsStore: '{}' moved to '{}'; starting with default settings", path.string(), aside.string()));
    } catch (const std::exception& error) {
      opened.Store = Detach(path, error.what());
      opened.Unwritable = true;
      opened.Problem += fmt::format("; {}; this run keeps its settings in memory only", error.what());
      Log::Error(fmt::format("SettingsStore: '{}' cannot be replaced ({}); this run keeps its settings in memory and writes them once it can",
                             path.string(), error.what()));
    }
  }
  if (backupKeys.empty()) return opened;
  SettingsStore& store = *opened.Store;
  // A detached store that read its file holds the player's values already.
  const bool nothingRead = [&] {
    for (const std::string& key : backupKeys)
      if (store.HasKey(key)) return false;
    return true;
  }();
  // RestoreBackup comes before KeepBackup, which rewrites the backup from the store's present
  // values. In the other order a store that starts empty would overwrite the saved values before
  // they were read.
  if (restore && nothingRead) {
    const int restored = store.RestoreBackup(backup, backupKeys);
    if (restored > 0) {
      opened.Restored = true;
      opened.Problem += fmt::format("; {} saved values were restored from the backup '{}'", restored, backup.string());
      Log::Warning(fmt::format("SettingsStore: {} saved values restored from the backup '{}'", restored, backup.string()));
    }
  }
  store.KeepBackup(backup, backupKeys);
  return opened;
}

// Returns the number of keys restored, or -1 without a usable backup. Values go through the Set
// methods, so on a detached store they are kept as unwritten and reach the file later.
int SettingsStore::RestoreBackup(const std::filesystem::path& file, const std::vector<std::string>& keys) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    Log::Warning(fmt::format("SettingsStore: there is no backup '{}' to restore from", file.string()));
    return -1;
  }
  nlohmann::json j;
  try {
    j = ReadJsonFile(file, file.string());
  } catch (const JsonFileError& error) {
    Log::Error(fmt::format("SettingsStore: the backup cannot be read: {}", error.what()));
    return -1;
  }
  const nlohmann::json* values = j.is_object() && j.contains("keys") && j["keys"].is_object() ? &j["keys"] : nullptr;
  if (!values) {
    Log::Error(fmt::format("SettingsStore: the backup '{}' holds no \"keys\" object", file.string()));
    return -1;
  }
  int restored = 0;
  for (const std::string& key : keys) {
    const auto it = values->find(key);
    if (it == values->end() || !it->is_object() || !it->contains("type") || !it->contains("value")) continue;
    const nlohmann::json& type = (*it)["type"];
    const nlohmann::json& value = (*it)["value"];
    // The range is tested in 64 bits before the narrowing get<int>(): 3000000000 is a valid JSON
    // integer but does not fit an int, so it is skipped.
    if (type == "int" && value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
        value.get<int64_t>() <= std::numeric_limits<int>::max()) {
      SetInt(key, value.get<int>());
    } else if (type == "float" && value.is_number()) {
      SetFloat(key, value.get<float>());
    } else if (type == "string" && value.is_string()) {
      SetString(key, value.get<std::string>());
    } else {
      Log::Warning(fmt::format("SettingsStore: the backup '{}' holds an unusable value for '{}'; it is skipped", file.string(), key));
      continue;
    }
    ++restored;
  }
  return restored;
}

// Records the present value of each key and rewrites the file if its text differs; from then on
// NoteBackupValue keeps it current.
void SettingsStore::KeepBackup(const std::filesystem::path& file, std::vector<std::string> keys) {
  m_BackupFile = file;
  m_BackupKeys = std::move(keys);
  m_BackupValues.clear();
  for (const std::string& key : m_BackupKeys) {
    // The type stored under a key is not known here, so each is tried; FindValue accepts at most
    // one of them, and the first match ends the loop.
    for (const auto type : {ValueType::Int, ValueType::Float, ValueType::String}) {
      Unwritten v;
      v.type = static_cast<int>(type);
      bool found = false;
      if (const Unwritten* kept = FindUnwritten(key, v.type)) {
        v = *kept;
        found = true;
      } else if (!m_Unwritten.contains(key)) {
        // Reached only if nothing is kept for the key; otherwise the row is out of date and must
        // not get into the backup.
        sqlite3_stmt* statement = m_Database->Select.get();
        ScopedReset reset(statement);
        const int storage = type == ValueType::Int ? SQLITE_INTEGER : type == ValueType::Float ? SQLITE_FLOAT : SQLITE_TEXT;
        if (m_Database->FindValue(key, type, storage, m_Path)) {
          found = true;
          if (type == ValueType::Int) v.intValue = sqlite3_column_int(statement, 1);
          if (type == ValueType::Float) v.floatValue = static_cast<float>(sqlite3_column_double(statement, 1));
          if (type == ValueType::String) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            v.text.assign(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
          }
        }
      }
      if (found) {
        m_BackupValues.insert_or_assign(key, v);
        break;
      }
    }
  }
  std::error_code ignored;
  m_BackupText = std::filesystem::exists(file, ignored) ? [&] {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    std::string text;
    if (in) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
      std::fclose(in);
    }
    return text;
  }() : std::string();
  WriteBackup();
}

// A null value means the key was deleted. Nothing is noted while m_BackupFile is empty, and keys
// outside m_BackupKeys leave the file alone.
void SettingsStore::NoteBackupValue(std::string_view key, const Unwritten* value) {
  if (m_BackupFile.empty() || std::find(m_BackupKeys.begin(), m_BackupKeys.end(), key) == m_BackupKeys.end()) return;
  if (value) {
    m_BackupValues.insert_or_assign(std::string(key), *value);
  } else if (auto it = m_BackupValues.find(key); it != m_BackupValues.end()) {
    m_BackupValues.erase(it);
  }
  WriteBackup();
}

void SettingsStore::WriteBackup() {
  if (m_BackupFile.empty()) return;
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, v] : m_BackupValues) {
    nlohmann::json value;
    switch (static_cast<ValueType>(v.type)) {
      case ValueType::Int: value = v.intValue; break;
      case ValueType::Float: value = v.floatValue; break;
      case ValueType::String: value = v.text; break;
    }
    values[key] = {{"type", TypeName(v.type)}, {"value", value}};
  }
  // nlohmann objects keep their keys sorted, so equal values give equal text and the comparison
  // below works. The replace handler substitutes invalid UTF-8, where the default would throw.
  const std::string text =
      nlohmann::json{{"keys", values}}.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (text == m_BackupText) return;
  std::string error;
  if (!WriteFileAtomically(m_BackupFile, text, &error)) {
    if (!m_BackupFailureReported) Log::Warning(fmt::format("SettingsStore: the backup is not written: {}", error));
    m_BackupFailureReported = true;
    return;
  }
  m_BackupFailureReported = false;
  // Updated only after success, so a failed write is tried again on the next call even if no value
  // has changed.
  m_BackupText = text;
}

SettingsStore::~SettingsStore() {
  // Keeps Current from handing out a dangling pointer; destroying a store that is not current,
  // such as the helper in Attach, changes nothing.
  if (g_Current == this) g_Current = nullptr;
}

namespace {
std::function<void(const std::string&)>& WriteFailureHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}
}  // namespace

void SettingsStore::SetCommitHandler(std::function<void()> handler) { CommitHandler() = std::move(handler); }

void SettingsStore::SetWriteFailureHandler(std::function<void(const std::string&)> handler) { WriteFailureHandler() = std::move(handler); }

// Makes one attempt and turns a std::runtime_error into false, with the reason in error unless
// that is null. Type 0, which is no ValueType, stands for a deletion. A detached store fails at
// once.
bool SettingsStore::TryWrite(std::string_view key, const Unwritten& value, std::string* error) {
  if (m_Detached) {
    if (error) *error = m_DetachReason;
    return false;
  }
  try {
    if (value.type == 0) {
      sqlite3_stmt* statement = m_Database->Delete.get();
      ScopedReset reset(statement);
      BindText(statement, 1, key);
      m_Database->StepWrite(statement, m_Path, fmt::format("cannot delete key '{}'", key));
      return true;
    }
    switch (static_cast<ValueType>(value.type)) {
      case ValueType::String:
        m_Database->Write(key, ValueType::String, m_Path, [&](sqlite3_stmt* st) { BindText(st, 3, value.text); });
        break;
      case ValueType::Int:
        m_Database->Write(key, ValueType::Int, m_Path, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value.intValue); });
        break;
      case ValueType::Float:
        m_Database->Write(key, ValueType::Float, m_Path,
                          [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(value.floatValue)); });
        break;
    }
    return true;
  } catch (const std::runtime_error& e) {
    if (error) *error = e.what();
    return false;
  }
}

// The backup is noted first, so it is offered the new value even when the database refuses it. A
// later success drops the value kept for the key, which RetryWrites would otherwise write over the
// newer one.
void SettingsStore::WriteOrKeep(std::string_view key, const Unwritten& value) {
  NoteBackupValue(key, value.type != 0 ? &value : nullptr);
  std::string error;
  if (TryWrite(key, value, &error)) {
    if (auto it = m_Unwritten.find(key); it != m_Unwritten.end()) m_Unwritten.erase(it);
    return;
  }
  m_Unwritten.insert_or_assign(std::string(key), value);
  if (m_FailureReported) return;
  m_FailureReported = true;
  const std::string message = fmt::format("{}; the game keeps the value in memory and tries again", error);
  Log::Error(message);
  if (WriteFailureHandler()) WriteFailureHandler()(message);
}

size_t SettingsStore::UnwrittenCount() const { return m_Unwritten.size(); }

// Attaches first if detached, then writes the kept values in turn and stops at the first failure:
// with three kept and the second failing, two stay for the next call.
bool SettingsStore::RetryWrites() {
  if (m_Detached) {
    if (!Attach()) return false;
    WriteBackup();  // it may have failed for the same reason
  }
  for (auto it = m_Unwritten.begin(); it != m_Unwritten.end();) {
    if (!TryWrite(it->first, it->second, nullptr)) return false;
    it = m_Unwritten.erase(it);
  }
  if (m_FailureReported) {
    m_FailureReported = false;
    Log::Info(fmt::format("{}: every kept value is written again", m_Path.string()));
  }
  return true;
}

const SettingsStore::Unwritten* SettingsStore::FindUnwritten(std::string_view key, int type) const {
  if (m_Unwritten.empty()) return nullptr;
  auto it = m_Unwritten.find(key);
  return it != m_Unwritten.end() && it->second.type == type ? &it->second : nullptr;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Unwritten v;
  v.type = static_cast<int>(ValueType::String);
  v.text = std::string(value);
  WriteOrKeep(key, v);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Unwritten v;
  v.type = static_cast<int>(ValueType::Int);
  v.intValue = value;
  WriteOrKeep(key, v);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  // SQLite stores a NaN as NULL, which would read back as absent, so it is refused before it
  // reaches the backup or the database.
  if (std::isnan(value)) {
    throw std::invalid_argument(fmt::format("SettingsStore::SetFloat: value for key '{}' is NaN", key));
  }
  Unwritten v;
  v.type = static_cast<int>(ValueType::Float);
  v.floatValue = value;
  WriteOrKeep(key, v);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (auto* kept = FindUnwritten(key, static_cast<int>(ValueType::String))) return kept->text;
  // Kept with another type or as a deletion, so the row is out of date. If a SetInt over a stored
  // string could not be written, this gives the default, as it would after the write.
  if (!m_Unwritten.empty() && m_Unwritten.contains(key)) return std::string(defaultValue);
  sqlite3_stmt* statement = m_Database->Select.get();
  ScopedReset reset(statement);
  if (!m_Database->FindValue(key, ValueType::String, SQLITE_TEXT, m_Path)) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
  // The byte count keeps text with embedded NULs whole. It is asked for after sqlite3_column_text,
  // and the copy is made before reset ends the row.
  const int size = sqlite3_column_bytes(statement, 1);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  if (auto* kept = FindUnwritten(key, static_cast<int>(ValueType::Int))) return kept->intValue;
  if (!m_Unwritten.empty() && m_Unwritten.contains(key)) return defaultValue;
  sqlite3_stmt* statement = m_Database->Select.get();
  ScopedReset reset(statement);
  if (!m_Database->FindValue(key, ValueType::Int, SQLITE_INTEGER, m_Path)) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
  // A row edited by hand may hold 3000000000, which passes the storage class test; a plain cast
  // would give a wrong number, so it reads as the default.
  const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(value) : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  if (auto* kept = FindUnwritten(key, static_cast<int>(ValueType::Float))) return kept->floatValue;
  if (!m_Unwritten.empty() && m_Unwritten.contains(key)) return defaultValue;
  sqlite3_stmt* statement = m_Database->Select.get();
  ScopedReset reset(statement);
  if (!m_Database->FindValue(key, ValueType::Float, SQLITE_FLOAT, m_Path)) return defaultValue;
  return static_cast<float>(sqlite3_column_double(statement, 1));
}

bool SettingsStore::HasKey(std::string_view key) const {
  // A kept entry decides alone: type 0 hides a row that is still in the table, and a kept value
  // counts even if the table has none.
  if (auto it = m_Unwritten.find(key); it != m_Unwritten.end()) return it->second.type != 0;
  sqlite3_stmt* statement = m_Database->Exists.get();
  ScopedReset reset(statement);
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw StoreError(m_Path, fmt::format("cannot read key '{}'", key), DatabaseMessage(m_Database->Db));
  }
  return rc == SQLITE_ROW;
}

// An attached store deletes at once and throws if it cannot, unlike the Set methods, which keep
// the change for later.
void SettingsStore::DeleteKey(std::string_view key) {
  if (m_Detached) {
    // Kept as a deletion to make in the file once it can be written.
    WriteOrKeep(key, Unwritten{});
    return;
  }
  // Otherwise RetryWrites would bring the key back.
  if (auto it = m_Unwritten.find(key); it != m_Unwritten.end()) m_Unwritten.erase(it);
  NoteBackupValue(key, nullptr);
  sqlite3_stmt* statement = m_Database->Delete.get();
  ScopedReset reset(statement);
  BindText(statement, 1, key);
  m_Database->StepWrite(statement, m_Path, fmt::format("cannot delete key '{}'", key));
}

// On a detached store this empties the memory copy now and leaves m_PendingDeleteAll for Attach to
// empty the file. Kept values are dropped, since RetryWrites would write them back.
void SettingsStore::DeleteAll() {
  m_Unwritten.clear();
  m_BackupValues.clear();
  WriteBackup();
  if (m_Detached) m_PendingDeleteAll = true;
  sqlite3_stmt* statement = m_Database->DeleteAll.get();
  ScopedReset reset(statement);
  m_Database->StepWrite(statement, m_Path, "cannot delete all keys");
}

SettingsStore& SettingsStore::Current() {
  if (g_Current == nullptr) {
    throw std::logic_error("SettingsStore::Current: no store is set; call SettingsStore::SetCurrent at start-up");
  }
  return *g_Current;
}

void SettingsStore::SetCurrent(SettingsStore* store) { g_Current = store; }

bool SettingsStore::HasCurrent() { return g_Current != nullptr; }

}  // namespace engine
