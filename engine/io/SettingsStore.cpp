#include "engine/io/SettingsStore.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <sqlite3.h>

#include "engine/io/Log.h"

namespace engine {

// Durability: WAL journal with synchronous=NORMAL. A commit is in the WAL file (and so
// in the OS) when the statement returns, which survives the process being killed; only
// a power cut can lose the last writes, and the database stays consistent even then.
// FULL would add an fsync per write, and a settings slider may write every frame.

namespace {

// Stored in the type column; never renumber, the files outlive the code.
enum class ValueType : int { Int = 1, Float = 2, String = 3 };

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
    Execute(db, path,
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
            "cannot create the settings table");
    return;
  }
  const std::vector<std::string> columns =
      ColumnStrings(db, path, "PRAGMA table_info(prefs)", 1, "cannot read the settings table");
  const std::vector<std::string> keyColumns = ColumnStrings(
      db, path, "SELECT name FROM pragma_table_info('prefs') WHERE pk > 0", 0, "cannot read the settings table");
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

  void StepWrite(sqlite3_stmt* statement, const std::filesystem::path& path, std::string_view what) const {
    if (sqlite3_step(statement) != SQLITE_DONE) throw StoreError(path, what, DatabaseMessage(Db));
    if (CommitHandler()) CommitHandler()();
  }

  // Leaves Select on the key's row and returns true if the row holds the wanted type;
  // the caller's ScopedReset releases it.
  bool FindValue(std::string_view key, ValueType wanted, int storageClass, const std::filesystem::path& path) const {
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
  sqlite3*& db = m_Database->Db;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    throw StoreError(path, "cannot open", DatabaseMessage(db));
  }
  if (sqlite3_db_readonly(db, "main") == 1) throw StoreError(path, "cannot open", "the file is read-only");
  sqlite3_busy_timeout(db, 1000);  // another instance of the game may be writing

  try {
    CheckOrCreateSchema(db, path);
    if (!inMemory) CheckIntact(db, path);
    if (!inMemory) Execute(db, path, "PRAGMA journal_mode = WAL", "cannot switch to WAL journal");
  } catch (const Unreadable&) {
    throw;
  } catch (const std::runtime_error& error) {
    if (IsDamage(db)) throw Unreadable(error.what());
    throw;
  }
  Execute(db, path, "PRAGMA synchronous = NORMAL", "cannot set synchronous mode");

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
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    const fs::path from = path.string() + journal;
    std::error_code error;
    if (taken(from)) fs::rename(from, aside.string() + journal, error);
    if (error) Log::Warning("SettingsStore: cannot move '{}' aside: {}", from.string(), error.message());
  }
  return aside;
}

}  // namespace

SettingsStore::Opened SettingsStore::OpenOrSetAside(const std::filesystem::path& path) {
  Opened opened;
  try {
    opened.Store = std::make_unique<SettingsStore>(path);
    return opened;
  } catch (const Unreadable& error) {
    Log::Error(error.what());
    opened.Problem = error.what();
  }
  try {
    const std::filesystem::path aside = MoveAside(path);
    opened.Store = std::make_unique<SettingsStore>(path);
    opened.Problem += fmt::format("; it was moved to '{}' and the game starts with default settings", aside.string());
    Log::Warning(fmt::format("SettingsStore: '{}' moved to '{}'; starting with default settings", path.string(), aside.string()));
  } catch (const std::exception& error) {
    opened.Store = std::make_unique<SettingsStore>(":memory:");
    opened.Problem += fmt::format("; {}; this run keeps its settings in memory only", error.what());
    Log::Error(fmt::format("SettingsStore: '{}' cannot be replaced ({}); this run keeps its settings in memory only",
                           path.string(), error.what()));
  }
  return opened;
}

SettingsStore::~SettingsStore() {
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

bool SettingsStore::TryWrite(std::string_view key, const Unwritten& value, std::string* error) {
  try {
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

void SettingsStore::WriteOrKeep(std::string_view key, const Unwritten& value) {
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

bool SettingsStore::RetryWrites() {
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
  if (!m_Unwritten.empty() && m_Unwritten.contains(key)) return std::string(defaultValue);
  sqlite3_stmt* statement = m_Database->Select.get();
  ScopedReset reset(statement);
  if (!m_Database->FindValue(key, ValueType::String, SQLITE_TEXT, m_Path)) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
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
  if (!m_Unwritten.empty() && m_Unwritten.contains(key)) return true;
  sqlite3_stmt* statement = m_Database->Exists.get();
  ScopedReset reset(statement);
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw StoreError(m_Path, fmt::format("cannot read key '{}'", key), DatabaseMessage(m_Database->Db));
  }
  return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (auto it = m_Unwritten.find(key); it != m_Unwritten.end()) m_Unwritten.erase(it);
  sqlite3_stmt* statement = m_Database->Delete.get();
  ScopedReset reset(statement);
  BindText(statement, 1, key);
  m_Database->StepWrite(statement, m_Path, fmt::format("cannot delete key '{}'", key));
}

void SettingsStore::DeleteAll() {
  m_Unwritten.clear();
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
