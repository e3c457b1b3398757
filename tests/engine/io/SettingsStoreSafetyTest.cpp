// The settings store under hostile conditions: the progress backup put back when the
// store cannot be read, a folder or file that cannot be written (or a full disk) at
// start, and writers killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/JsonFile.h"
#include "engine/io/LogCapture.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

const std::vector<std::string> kProgress = {"starCount", "playerModels", "currentModel"};

void WriteProgress(SettingsStore& store) {
  store.SetInt("starCount", 250);
  store.SetString("playerModels", R"(["10000001","10000004"])");
  store.SetString("currentModel", "10000004");
  store.SetFloat("bgmVolume", 0.25f);  // not a progress key: not in the backup
}

std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(7);
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

TEST(SettingsStoreBackupTest, ProgressIsRestoredFromTheBackupWhenTheStoreCannotBeRead) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path&, const TempDir&)> Break;
  };
  const Case cases[] = {
      {"random bytes", [](const fs::path& file, const TempDir& dir) { dir.Write(file.filename(), RandomBytes(8192)); }},
      {"cut off", [](const fs::path& file, const TempDir& dir) { dir.Write(file.filename(), TempDir::Read(file).substr(0, 100)); }},
      {"a folder in its place",
       [](const fs::path& file, const TempDir& dir) {
         fs::remove(file);
         dir.Write(file.filename() / "x", "x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    {
      SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file, kProgress);
      EXPECT_EQ(opened.Problem, "");
      WriteProgress(*opened.Store);
    }
    const nlohmann::json backup = ReadJsonFile(SettingsStore::BackupPath(file), "backup");
    EXPECT_EQ(backup["keys"]["starCount"]["value"], 250);
    EXPECT_FALSE(backup["keys"].contains("bgmVolume"));
    for (const char* journal : {"-wal", "-shm"}) fs::remove(file.string() + journal);
    c.Break(file, dir);

    LogCapture log;
    SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file, kProgress);
    EXPECT_TRUE(opened.Restored);
    EXPECT_FALSE(opened.Unwritable);
    EXPECT_NE(opened.Problem.find("restored from the backup"), std::string::npos) << opened.Problem;
    EXPECT_TRUE(log.Contains("3 saved values restored from the backup")) << log.Lines().back();
    SettingsStore& store = *opened.Store;
    EXPECT_EQ(store.GetInt("starCount"), 250);
    EXPECT_EQ(store.GetString("playerModels"), R"(["10000001","10000004"])");
    EXPECT_EQ(store.GetString("currentModel"), "10000004");
    EXPECT_EQ(store.GetFloat("bgmVolume", 1.0f), 1.0f) << "only the progress is backed up";
    // Put back into the new file, not only into memory.
    opened.Store.reset();
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("starCount"), 250);
  }
}

TEST(SettingsStoreBackupTest, TheBackupFollowsTheProgressAndIsLeftAloneByOtherKeys) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  const fs::path backupFile = SettingsStore::BackupPath(file);
  SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file, kProgress);
  SettingsStore& store = *opened.Store;
  WriteProgress(store);
  const auto written = fs::last_write_time(backupFile);
  const std::string text = TempDir::Read(backupFile);
  store.SetFloat("bgmVolume", 0.5f);
  store.SetInt("starCount", 250);  // unchanged
  EXPECT_EQ(TempDir::Read(backupFile), text);
  EXPECT_EQ(fs::last_write_time(backupFile), written);
  store.SetInt("starCount", 300);
  store.DeleteKey("currentModel");
  const nlohmann::json backup = ReadJsonFile(backupFile, "backup");
  EXPECT_EQ(backup["keys"]["starCount"]["value"], 300);
  EXPECT_FALSE(backup["keys"].contains("currentModel"));
  EXPECT_FALSE(fs::exists(backupFile.string() + ".tmp")) << "the temporary file is renamed into place";
}

TEST(SettingsStoreBackupTest, ABrokenBackupIsNamedAndTheGameStartsWithDefaults) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  dir.Write(file.filename(), RandomBytes(4096));
  dir.Write(SettingsStore::BackupPath(file).filename(), R"({"keys": {"starCount": )");
  LogCapture log;
  SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file, kProgress);
  EXPECT_FALSE(opened.Restored);
  EXPECT_EQ(opened.Store->GetInt("starCount", -1), -1);
  EXPECT_TRUE(log.Contains("the backup cannot be read: " + SettingsStore::BackupPath(file).string()));
  // The next progress write replaces the broken backup with a good one.
  opened.Store->SetInt("starCount", 5);
  EXPECT_EQ(ReadJsonFile(SettingsStore::BackupPath(file), "backup")["keys"]["starCount"]["value"], 5);
}

// A file layer under SQLite that can refuse writing: opening the database for writing
// gives it read-only, or every write fails as on a full disk. Installed as SQLite's
// default while alive, so the store under test uses it without knowing.
class FaultyFiles {
 public:
  enum class Fault { None, ReadOnly, DiskFull };

  FaultyFiles() {
    s_Real = sqlite3_vfs_find(nullptr);
    s_Vfs = *s_Real;
    s_Vfs.zName = "faulty";
    s_Vfs.szOsFile = static_cast<int>(sizeof(File)) + s_Real->szOsFile;
    s_Vfs.xOpen = &Open;
    sqlite3_vfs_register(&s_Vfs, 1);
  }
  ~FaultyFiles() {
    sqlite3_vfs_unregister(&s_Vfs);
    sqlite3_vfs_register(s_Real, 1);
    s_Fault = Fault::None;
  }
  static void Set(Fault fault) { s_Fault = fault; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (s_Fault == Fault::ReadOnly && name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
      if (access(name, F_OK) != 0) return SQLITE_CANTOPEN;
    }
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    const int rc = s_Real->xOpen(s_Real, name, wrapper->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      wrapper->base.pMethods = nullptr;
      return rc;
    }
    s_Methods = *wrapper->real->pMethods;
    s_Methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    s_Methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
    s_Methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return s_Fault == Fault::DiskFull ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    s_Methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); };
    s_Methods.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
    s_Methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
    s_Methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    s_Methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    s_Methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
    s_Methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
    s_Methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    s_Methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    s_Methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), r, s, e, p); };
    s_Methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
    s_Methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    s_Methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
    s_Methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); };
    s_Methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); };
    s_Methods.iVersion = std::min(wrapper->real->pMethods->iVersion, 3);
    wrapper->base.pMethods = &s_Methods;
    return SQLITE_OK;
  }

  static inline sqlite3_vfs* s_Real = nullptr;
  static inline sqlite3_vfs s_Vfs{};
  static inline sqlite3_io_methods s_Methods{};
  static inline Fault s_Fault = Fault::None;
};

TEST(SettingsStoreUnwritableTest, TheGameRunsOnInMemoryValuesWarnsOnceAndWritesWhenItCan) {
  struct Case {
    const char* Name;
    bool StoreBefore;  // a store with the player's values exists already
    std::function<fs::path(const TempDir&)> Block;  // returns the store's path
    std::function<void(const TempDir&)> Unblock;
  };
  // Tests run as root, whom file modes do not stop: the folder is made unwritable by a
  // plain file standing where it should be, and the file layer stands in for the rest.
  const Case cases[] = {
      {"a file where the folder should be", false,
       [](const TempDir& dir) {
         dir.Write("data", "not a folder");
         return dir.Path() / "data" / "settings.db";
       },
       [](const TempDir& dir) { fs::remove(dir.Path() / "data"); }},
      {"a read-only store file", true,
       [](const TempDir& dir) {
         FaultyFiles::Set(FaultyFiles::Fault::ReadOnly);
         return dir.Path() / "settings.db";
       },
       [](const TempDir&) { FaultyFiles::Set(FaultyFiles::Fault::None); }},
      {"a full disk and no store yet", false,
       [](const TempDir& dir) {
         FaultyFiles::Set(FaultyFiles::Fault::DiskFull);
         return dir.Path() / "settings.db";
       },
       [](const TempDir&) { FaultyFiles::Set(FaultyFiles::Fault::None); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    FaultyFiles files;
    if (c.StoreBefore) {
      SettingsStore before(dir.Path() / "settings.db");
      before.SetInt("starCount", 40);
    }
    const fs::path file = c.Block(dir);
    int reports = 0;
    SettingsStore::SetWriteFailureHandler([&](const std::string&) { ++reports; });
    LogCapture log;
    SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file, kProgress);
    ASSERT_TRUE(opened.Store);
    SettingsStore& store = *opened.Store;
    EXPECT_TRUE(opened.Unwritable);
    EXPECT_TRUE(store.Detached());
    EXPECT_NE(opened.Problem.find(file.string()), std::string::npos) << opened.Problem;
    EXPECT_EQ(store.GetInt("starCount", -1), c.StoreBefore ? 40 : -1) << "what the file holds is still read";

    store.SetInt("starCount", 41);
    store.SetString("currentModel", "10000002");
    store.SetInt("starCount", 42);
    EXPECT_EQ(store.GetInt("starCount"), 42);
    EXPECT_EQ(store.GetString("currentModel"), "10000002");
    EXPECT_EQ(log.Count("[error]"), 1) << "warned once, at start";
    EXPECT_EQ(reports, 0) << "the start-up warning is the one the player sees";
    EXPECT_FALSE(store.RetryWrites());

    c.Unblock(dir);
    EXPECT_TRUE(store.RetryWrites());
    EXPECT_FALSE(store.Detached());
    EXPECT_EQ(store.UnwrittenCount(), 0u);
    store.SetInt("stars2", 7);
    EXPECT_EQ(store.UnwrittenCount(), 0u) << "written at once again";
    opened.Store.reset();
    SettingsStore::SetWriteFailureHandler(nullptr);
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("starCount"), 42);
    EXPECT_EQ(reopened.GetString("currentModel"), "10000002");
    EXPECT_EQ(reopened.GetInt("stars2"), 7);
  }
}

// Children write keys "k<n>" = n (and a running counter) and report each write that
// returned through a pipe; they are killed with SIGKILL at random moments: one kill in
// four at any time (most land while the store opens), the others a random moment after
// the child said its store is open (one in four of all kills after its first write).
// Every reported write must be in the file, which must open.
TEST(SettingsStoreKillTest, EveryWriteThatReturnedSurvivesKillNineAtRandomMoments) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  std::mt19937 random(2026);
  constexpr int kKills = 300;
  constexpr int kOpened = -1;  // what a child reports once its store is open
  // A few seconds on an idle machine; the bound keeps a loaded one from taking minutes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int next = 0;  // the first key the next child writes
  int kills = 0, killedAfterWrites = 0;
  std::vector<int> returned;
  while (kills < kKills && std::chrono::steady_clock::now() < deadline) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(acks[0]);
      try {
        auto* store = new SettingsStore(file);  // dies open, as a killed game does
        const int opened = kOpened;
        if (write(acks[1], &opened, sizeof opened) != sizeof opened) _exit(3);
        for (int n = next;; ++n) {
          store->SetInt("k" + std::to_string(n), n);
          store->SetInt("counter", n);
          if (write(acks[1], &n, sizeof n) != sizeof n) _exit(3);
        }
      } catch (...) {
        _exit(2);
      }
    }
    close(acks[1]);
    int n = 0;
    const bool duringOpen = kills % 4 == 0;
    // One kill in four waits for the first reported write, so that kills after writes
    // happen however slowly a loaded machine schedules the children.
    const bool afterAWrite = kills % 4 == 2;
    returned.clear();
    if (!duringOpen) {
      ASSERT_EQ(read(acks[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the child could not open the store";
    }
    if (afterAWrite) {
      ASSERT_EQ(read(acks[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the child could not write";
      returned.push_back(n);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, duringOpen ? 4000 : 10000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself, status " << status;
    while (read(acks[0], &n, sizeof n) == sizeof n)
      if (n != kOpened) returned.push_back(n);
    close(acks[0]);
    ++kills;
    if (!returned.empty()) ++killedAfterWrites;

    SettingsStore reopened(file);  // throws if the file does not open or check
    for (const int k : returned) ASSERT_EQ(reopened.GetInt("k" + std::to_string(k), -1), k) << "kill " << kills;
    if (!returned.empty()) {
      EXPECT_GE(reopened.GetInt("counter", -1), returned.back());
      next = returned.back() + 1;
    }
  }
  EXPECT_GE(kills, 50) << "too few kills in the time";
  EXPECT_GT(killedAfterWrites, kills / 10) << "too few kills landed after writes";
  // Everything reported over all the kills is there at the end.
  SettingsStore last(file);
  for (int k = 0; k < next; k += 97) EXPECT_EQ(last.GetInt("k" + std::to_string(k), -1), k);
}

}  // namespace
}  // namespace engine
