/*
 * Exercises a SQLite-backed key and value store through its public calls: typed reads,
 * persistence, failed writes and files that cannot be opened. Tests about values alone use
 * ":memory:", while the others put settings.db in a TempDir and check the outcome through a second
 * store opened on the same path. The TempDir is declared before the stores in its scope, so they
 * close before the folder is removed. The write failure handler and the current store are static,
 * shared by the whole process, so a test that sets one must not leave it pointing at its own
 * locals.
 */
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/TempDir.h"

namespace engine {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// These differ from 0, 0.0f and "" and from the values the cases write, so a fallback to the
// default cannot be mistaken for a stored value.
constexpr int kIntDefault = 7;
constexpr float kFloatDefault = 1.5f;
constexpr const char* kStringDefault = "default";

// What each getter returns for "k"; nullopt means the getter's default.
struct Reads {
  std::optional<int> AsInt;
  std::optional<float> AsFloat;
  // An engaged "" is not the same as nullopt: the first expects a stored empty string, the second
  // expects "default".
  std::optional<std::string> AsString;
};

// Calls all three getters whatever type was written, so a case also checks the types it did not
// write. After SetInt("k", 42) the reads must be 42, 1.5f and "default".
void ExpectReads(const SettingsStore& store, const Reads& reads) {
  EXPECT_EQ(store.GetInt("k", kIntDefault), reads.AsInt.value_or(kIntDefault));
  EXPECT_EQ(store.GetFloat("k", kFloatDefault), reads.AsFloat.value_or(kFloatDefault));
  EXPECT_EQ(store.GetString("k", kStringDefault), reads.AsString.value_or(kStringDefault));
}

TEST(SettingsStoreTest, EachTypeReadsBackOnlyAsItself) {
  struct Case {
    const char* Name;
    std::function<void(SettingsStore&)> Write;
    Reads Expected;
  };
  const Case cases[] = {
      {"int", [](SettingsStore& s) { s.SetInt("k", 42); }, {42, {}, {}}},
      {"float", [](SettingsStore& s) { s.SetFloat("k", 0.25f); }, {{}, 0.25f, {}}},
      {"string of digits is not an int", [](SettingsStore& s) { s.SetString("k", "42"); }, {{}, {}, "42"}},
      {"empty string", [](SettingsStore& s) { s.SetString("k", ""); }, {{}, {}, ""}},
      {"int then string: last type wins",
       [](SettingsStore& s) {
         // Both writes use one key, so the string must replace the int entirely: GetInt then gives
         // 7, not the old 3.
         s.SetInt("k", 3);
         s.SetString("k", "three");
       },
       {{}, {}, "three"}},
      {"string then float",
       [](SettingsStore& s) {
         s.SetString("k", "x");
         s.SetFloat("k", -2.0f);
       },
       {{}, -2.0f, {}}},
      {"never written", [](SettingsStore&) {}, {{}, {}, {}}},
      {"written then deleted",
       [](SettingsStore& s) {
         s.SetInt("k", 1);
         s.DeleteKey("k");
       },
       {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh store for each case, since they share the key "k" and "never written" needs it
    // absent.
    SettingsStore store(":memory:");
    c.Write(store);
    ExpectReads(store, c.Expected);
  }
}

TEST(SettingsStoreTest, NumbersRoundTripExactlyAtTheirLimits) {
  SettingsStore store(":memory:");
  for (const int value : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, -1}) {
    store.SetInt("i", value);
    EXPECT_EQ(store.GetInt("i"), value);
  }
  // Compared exactly, not within a tolerance: 0.1f would show a trip through shortened decimal
  // text, and denorm_min, the smallest positive float, would show rounding to zero.
  for (const float value : {0.1f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity()}) {
    store.SetFloat("f", value);
    EXPECT_EQ(store.GetFloat("f"), value);
  }
  // Without a default argument, a missing key reads as zero or as an empty string.
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
}

// SQLite stores a bound NaN as NULL, so it could not come back as a number; the store must throw
// instead.
TEST(SettingsStoreTest, NanIsRefusedNamingTheKey) {
  SettingsStore store(":memory:");
  // A good value goes in first, so the last check can tell that the refused write left it alone.
  store.SetFloat("volume", 0.5f);
  try {
    store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    // FAIL returns from the test and throws nothing, so the catch below sees only what SetFloat
    // throws.
    FAIL() << "NaN was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("'volume'"), std::string::npos) << error.what();
  }
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
}

TEST(SettingsStoreTest, KeysAreDataNotSql) {
  SettingsStore store(":memory:");
  // Pasted into SQL text, the quote would end the literal and the rest would run as a statement
  // dropping the table.
  const std::string hostile = "x'); DROP TABLE prefs; --";
  store.SetString(hostile, "still here");
  // The explicit lengths 10 and 3 count the NUL; without them the std::string constructor would
  // stop at it and the test would use plain "nul" and "a".
  store.SetString(std::string("nul\0inside", 10), std::string("a\0b", 3));
  EXPECT_EQ(store.GetString(hostile), "still here");
  EXPECT_EQ(store.GetString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
  // A key cut short at its NUL would have been stored as "nul".
  EXPECT_FALSE(store.HasKey("nul"));
}

TEST(SettingsStoreTest, HasDeleteKeyAndDeleteAll) {
  SettingsStore store(":memory:");
  store.SetInt("a", 1);
  store.SetFloat("b", 2.0f);
  store.SetString("c", "3");
  EXPECT_TRUE(store.HasKey("a") && store.HasKey("b") && store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("d"));

  store.DeleteKey("b");
  // Deleting a key that does not exist must neither throw nor disturb the others.
  store.DeleteKey("never there");
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a") || store.HasKey("c"));
  store.SetInt("a", 5);  // the store stays usable
  EXPECT_EQ(store.GetInt("a"), 5);
}

TEST(SettingsStoreTest, FileStoreKeepsValuesAcrossReopeningIncludingChinese) {
  TempDir dir;
  // TempDir makes only its own folder, so opening the store has to create "not" and "yet" itself.
  const fs::path file = dir.Path() / "not" / "yet" / "settings.db";
  {
    SettingsStore store(file);
    store.SetInt("HighScore", 1234);
    store.SetFloat("MusicVolume", 0.8f);
    store.SetString("PlayerName", "小明🐟");
    store.SetString("语言", "简体中文");
    store.SetInt("Removed", 1);
    // A deletion has to reach the file too, not just the open store.
    store.DeleteKey("Removed");
  }
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("HighScore"), 1234);
  EXPECT_EQ(reopened.GetFloat("MusicVolume"), 0.8f);
  EXPECT_EQ(reopened.GetString("PlayerName"), "小明🐟");
  EXPECT_EQ(reopened.GetString("语言"), "简体中文");
  EXPECT_FALSE(reopened.HasKey("Removed"));
  EXPECT_EQ(reopened.Path(), file);
}

// The child process writes two values, sends one byte through the pipe and then waits with its
// store open. SIGKILL gives it no chance to run destructors or exit handlers, so the values are
// found afterwards only if each Set had already handed them to the file before returning.
TEST(SettingsStoreTest, ValueSurvivesKillRightAfterTheSetReturns) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  int setReturned[2];
  ASSERT_EQ(pipe(setReturned), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(setReturned[0]);
    try {
      // Leaked on purpose: the process dies with the connection open.
      auto* store = new SettingsStore(file);
      store->SetInt("Coins", 77);
      store->SetString("Nickname", "企鹅");
    } catch (...) {
      // _exit runs no destructors, so the child's copy of dir does not delete the folder the
      // parent still uses. The codes 2 and 3 tell a failed store from a failed pipe write in the
      // status printed below.
      _exit(2);
    }
    const char signal = 'k';
    if (write(setReturned[1], &signal, 1) != 1) _exit(3);
    // pause returns after a handled signal, hence the loop; the child must stay alive with its
    // store open until it is killed.
    for (;;) pause();
  }
  // The parent has to drop its own write end: while it stayed open, a child that exited without
  // writing would leave the read below blocked instead of returning 0.
  close(setReturned[1]);
  char signal = 0;
  const ssize_t got = read(setReturned[0], &signal, 1);
  // Killing and reaping come before the assertions, so a failed one cannot leave the child
  // running. If the child has already exited, waitpid still delivers its exit code.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(setReturned[0]);
  ASSERT_EQ(got, 1) << "the child failed before its set returned, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  SettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("Coins"), 77);
  EXPECT_EQ(reopened.GetString("Nickname"), "企鹅");
}

TEST(SettingsStoreTest, AFailedWriteKeepsTheValueReportsOnceAndIsWrittenLater) {
  // Another connection holding the write lock stands in for a full disk: both make the
  // write fail inside SQLite, while reads still work.
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  std::vector<std::string> reports;
  // The handler captures reports by reference, so it must be taken off again before that vector
  // goes away.
  SettingsStore::SetWriteFailureHandler([&](const std::string& m) { reports.push_back(m); });
  {
    SettingsStore store(file);
    store.SetInt("starCount", 10);
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first statement that
    // needs one.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(blocker);

    // The file still holds 10, so reading 250 below proves that the value comes from memory.
    store.SetInt("starCount", 250);
    store.SetString("playerModels", "[\"10000001\"]");
    // Two keys failed to be written, starCount and playerModels, so the count is 2.
    EXPECT_EQ(store.UnwrittenCount(), 2u);
    EXPECT_EQ(store.GetInt("starCount"), 250) << "the value stays in memory";
    EXPECT_EQ(store.GetString("playerModels"), "[\"10000001\"]");
    EXPECT_TRUE(store.HasKey("playerModels"));
    ASSERT_EQ(reports.size(), 1u) << "reported once, not per write";
    EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
    EXPECT_FALSE(store.RetryWrites()) << "still locked";

    // The blocker changed nothing, so its COMMIT only releases the lock.
    ASSERT_EQ(sqlite3_exec(blocker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(blocker);
    EXPECT_TRUE(store.RetryWrites());
    EXPECT_EQ(store.UnwrittenCount(), 0u);
    // Still the single report from the first failure: neither the failed retry nor the successful
    // one added another.
    EXPECT_EQ(reports.size(), 1u);
  }
  SettingsStore::SetWriteFailureHandler(nullptr);
  SettingsStore reopened(file);
  // A new store has nothing pending in memory, so 250 instead of 10 shows that the retry reached
  // the file.
  EXPECT_EQ(reopened.GetInt("starCount"), 250);
  EXPECT_EQ(reopened.GetString("playerModels"), "[\"10000001\"]");
}

// Builds a file with plain SQLite, bypassing SettingsStore, so it can have any schema. It returns
// void because ASSERT macros need that; a failed one leaves only this helper, not the calling
// test.
void MakeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Bare names of the direct entries, in a set so that two listings compare equal whatever order the
// directory gives.
std::set<fs::path> Listing(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The plain constructor must throw for these files, naming the path and the reason, and must not
// alter the file or the folder around it. OpenOrSetAside, tested further down, moves such a file
// away instead.
TEST(SettingsStoreTest, UnusableFileIsRefusedClearlyAndLeftUntouched) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path&, const TempDir&)> Make;
    // Only a part of the message, searched for as a substring.
    const char* Reason;
  };
  const Case cases[] = {
      {"text file",
       [](const fs::path& file, const TempDir& dir) {
         dir.Write(file.filename(), std::string(4096, 'x') + "not a database at all");
       },
       "not a readable settings database: file is not a database"},
      {"prefs with other columns",
       [](const fs::path& file, const TempDir&) {
         MakeDatabase(file, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 'b');");
       },
       "wrong schema: table 'prefs' has columns (name, data)"},
      {"prefs without a primary key",
       [](const fs::path& file, const TempDir&) { MakeDatabase(file, "CREATE TABLE prefs(key TEXT, type INTEGER, value);"); },
       "wrong schema"},
      {"another program's database",
       [](const fs::path& file, const TempDir&) {
         MakeDatabase(file, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('Ann');");
       },
       "not a settings database: it holds other tables (contacts)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    c.Make(file, dir);
    const std::string before = TempDir::Read(file);
    const std::set<fs::path> listingBefore = Listing(dir.Path());
    try {
      SettingsStore store(file);
      // Records the failure without returning, so the remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
    EXPECT_EQ(TempDir::Read(file), before);
    // Comparing names as well as bytes catches a journal or any other file left beside the
    // database.
    EXPECT_EQ(Listing(dir.Path()), listingBefore);
  }
}

// A real store of a few pages, closed so that everything is in the main file.
std::string WrittenStoreBytes(const fs::path& file) {
  {
    SettingsStore store(file);
    // The values alone take 200 * 100 = 20000 bytes, more than four blocks of 4096, so the damage
    // done to these bytes by the cases below falls inside the file.
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  }
  return TempDir::Read(file);
}

// Each case leaves something unusable at the path, and opening must still give a working store
// there. The old content has to survive under another name, and the problem has to be both
// returned and logged once as an error.
TEST(SettingsStoreTest, UnreadableFileIsMovedAsideAndTheGameStartsWithDefaults) {
  struct Case {
    const char* Name;
    // Leaves something unreadable at `file`.
    std::function<void(const fs::path& file, const TempDir&)> Make;
  };
  const Case cases[] = {
      {"truncated mid-file",
       [](const fs::path& file, const TempDir& dir) {
         const std::string whole = WrittenStoreBytes(file);
         dir.Write(file.filename(), whole.substr(0, whole.size() / 2));
       }},
      {"a page in the middle overwritten",
       [](const fs::path& file, const TempDir& dir) {
         std::string bytes = WrittenStoreBytes(file);
         // Overwrites bytes 8192 to 12287, the third block of 4096, leaving the header at the
         // start intact.
         bytes.replace(2 * 4096, 4096, std::string(4096, '\xff'));
         dir.Write(file.filename(), bytes);
       }},
      {"truncated inside the header",
       [](const fs::path& file, const TempDir& dir) { dir.Write(file.filename(), WrittenStoreBytes(file).substr(0, 60)); }},
      {"random bytes",
       [](const fs::path& file, const TempDir& dir) {
         std::string bytes(8192, '\0');
         unsigned state = 12345;
         // A fixed seed gives the same bytes on every run. The unsigned state wraps on overflow,
         // and the shift takes higher bits because the lowest ones of such a generator repeat
         // quickly.
         for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
         dir.Write(file.filename(), bytes);
       }},
      {"another program's database",
       [](const fs::path& file, const TempDir&) {
         MakeDatabase(file, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('Ann');");
       }},
      {"a folder in its place",
       [](const fs::path& file, const TempDir& dir) { dir.Write(file.filename() / "inside.txt", "kept"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    c.Make(file, dir);
    // Taken before opening, because afterwards the path holds the new store's file.
    const bool folder = fs::is_directory(file);
    const std::string before = folder ? "" : TempDir::Read(file);
    std::vector<std::string> errors;
    // Listens only during the open call, so the count of one error covers that call alone.
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file);
    // Removed before the assertions, since an early return would leave a sink that refers to the
    // destroyed errors vector.
    Log::RemoveSink(sink);
    ASSERT_TRUE(opened.Store);
    EXPECT_EQ(opened.Store->Path(), file);
    EXPECT_NE(opened.Problem.find(file.string()), std::string::npos) << opened.Problem;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];

    // The unreadable file is kept, whole, under a stamped name beside the new store.
    std::vector<fs::path> aside;
    for (const fs::path& name : Listing(dir.Path())) {
      if (name.string().starts_with("settings.db.unreadable-2")) aside.push_back(dir.Path() / name);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(opened.Problem.find(aside[0].string()), std::string::npos) << opened.Problem;
    if (folder) {
      EXPECT_EQ(TempDir::Read(aside[0] / "inside.txt"), "kept");
    } else {
      EXPECT_EQ(TempDir::Read(aside[0]), before);
    }

    // Defaults, and the new store keeps what is written.
    EXPECT_EQ(opened.Store->GetString("key0", kStringDefault), kStringDefault);
    opened.Store->SetInt("stars", 12);
    // Closes the new store before the path is opened again; the empty Problem then shows that the
    // replacement is a valid store and nothing is set aside twice.
    opened.Store.reset();
    SettingsStore::Opened again = SettingsStore::OpenOrSetAside(file);
    EXPECT_EQ(again.Problem, "");
    EXPECT_EQ(again.Store->GetInt("stars"), 12);
  }
}

// Two opens in quick succession may get the same time stamp, and the second rename must still not
// overwrite the first file.
TEST(SettingsStoreTest, ASecondUnreadableFileDoesNotReplaceTheFirstSetAside) {
  TempDir dir;
  const fs::path file = dir.Path() / "settings.db";
  for (const char* bytes : {"first broken store", "second broken store"}) {
    dir.Write(file.filename(), std::string(4096, '#') + bytes);
    SettingsStore::Opened opened = SettingsStore::OpenOrSetAside(file);
    ASSERT_TRUE(opened.Store);
    ASSERT_NE(opened.Problem, "");
    opened.Store.reset();
    // Frees the path for the next round and, after the last one, leaves only the files set aside
    // in the folder.
    fs::remove(file);
  }
  std::set<std::string> kept;
  // Compares contents, not names, so the test does not depend on how a clash of names is resolved.
  for (const fs::path& name : Listing(dir.Path())) kept.insert(TempDir::Read(dir.Path() / name));
  EXPECT_EQ(kept, (std::set<std::string>{std::string(4096, '#') + "first broken store",
                                         std::string(4096, '#') + "second broken store"}));
}

TEST(SettingsStoreTest, CurrentStoreIsSwappableAndClearedWhenDestroyed) {
  // Static state may remain from an earlier test, so start from none.
  SettingsStore::SetCurrent(nullptr);
  EXPECT_THROW(SettingsStore::Current(), std::logic_error);
  {
    SettingsStore store(":memory:");
    SettingsStore::SetCurrent(&store);
    SettingsStore::Current().SetInt("Level", 3);
    EXPECT_EQ(store.GetInt("Level"), 3);
    { SettingsStore other(":memory:"); }
    // Destroying a store may clear the current one only if it is that very store.
    EXPECT_EQ(&SettingsStore::Current(), &store) << "destroying another store cleared the current one";
  }
  // The current store has just left its scope, so the pointer must be gone instead of dangling.
  EXPECT_FALSE(SettingsStore::HasCurrent());
  EXPECT_THROW(SettingsStore::Current(), std::logic_error);
}

}  // namespace
}  // namespace engine
