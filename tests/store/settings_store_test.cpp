// The settings store: values in memory, committed a frame at a time to an
// SQLite file that survives restarts, and damaged files set aside.
#include "engine/store/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/base/repeated_failure.h"
#include "engine/core/log_sink.h"
#include "tests/store/store_fixture.h"

namespace ft::engine {
namespace {

using namespace store_test;

TEST_F(SettingsStoreTest, MemoryStoreReadsWritesAndForgetsPendingOnCommit) {
    SettingsStore store;
    EXPECT_TRUE(store.file().empty());
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getString("missing", "none"), "none");
    store.setInt("coins", 12);
    store.setString("name", "Pim");
    EXPECT_EQ(store.getInt("coins", 0), 12);
    EXPECT_TRUE(store.has("name"));
    EXPECT_TRUE(store.hasPendingChanges());
    store.commit();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(store.getString("name", ""), "Pim");  // committing keeps the values
    store.remove("coins");
    EXPECT_FALSE(store.has("coins"));
    store.clear();
    EXPECT_TRUE(store.values().empty());
}

// Each key holds one type; reading it as another gives that read's default,
// both before and after a restart.
TEST_F(SettingsStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
    {
        SettingsStore store(file_);
        store.setInt("i", 5);
        store.setFloat("f", 2.5f);
        store.setString("s", "12");
        store.setString("empty", "");
    }
    SettingsStore store(file_);
    for (const char* key : {"i", "f", "s", "empty"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        EXPECT_EQ(store.getInt(key, -1), k == "i" ? 5 : -1);
        EXPECT_EQ(store.getFloat(key, -1.0f), k == "f" ? 2.5f : -1.0f);
        EXPECT_EQ(store.getString(key, "default"), k == "s" ? "12" : k == "empty" ? "" : "default");
    }
    // Writing another type replaces the old value and its type.
    store.setString("i", "now text");
    EXPECT_EQ(store.getInt("i", -1), -1);
    store.commit();
    store.flush();
    SettingsStore reopened(file_);
    EXPECT_EQ(reopened.getString("i", ""), "now text");
}

TEST_F(SettingsStoreTest, ValuesSurviveARestart) {
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.file(), file_);
        store.setInt("level", 3);
        store.setFloat("volume", 0.75f);
        store.setString("player", "Mo");
        store.commit();
        store.flush();
        store.setInt("stars", 9);  // left pending: the destructor commits it
    }
    SettingsStore store(file_);
    const std::map<std::string, SettingsStore::Value, std::less<>> expected = {
        {"level", 3}, {"player", std::string("Mo")}, {"stars", 9}, {"volume", 0.75f}};
    EXPECT_EQ(store.values(), expected);
    EXPECT_FALSE(store.hasPendingChanges());
}

TEST_F(SettingsStoreTest, MissingFoldersAreCreated) {
    const fs::path nested = folder_ / "a" / "b" / "settings.db";
    {
        SettingsStore store(nested);
        store.setInt("x", 1);
    }
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(SettingsStore(nested).getInt("x", 0), 1);
}

TEST_F(SettingsStoreTest, AwkwardKeysAndStringsRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "value"},
        {"it's \"quoted\"", "she said \"hi\" and 'bye'"},
        {"'; DROP TABLE settings; --", "?1 ?2 :name @x $y"},
        {"line\nbreak", "one\ntwo\r\nthree\t"},
        {"เกม", "3 เกม"},
        {"游戏", "3 游戏"},
        {"emoji 🦊", "🦊🌈"},
        {"empty value", ""},
        {"", "empty key"},
        {"long", std::string(100000, 'z')},
    };
    {
        SettingsStore store(file_);
        for (const auto& [key, value] : cases) {
            store.setString(key, value);
        }
    }
    SettingsStore store(file_);
    EXPECT_EQ(store.values().size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.has(key));
        EXPECT_EQ(store.getString(key, "<absent>"), value);
    }
}

TEST_F(SettingsStoreTest, NumbersRoundTripExactly) {
    const std::vector<float> floats = {75.4f,
                                       1e-30f,
                                       -0.0f,
                                       0.0f,
                                       0.1f,
                                       -123456.789f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int> ints = {0, -1, 1, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    {
        SettingsStore store(file_);
        for (std::size_t i = 0; i < floats.size(); ++i) {
            store.setFloat("f" + std::to_string(i), floats[i]);
        }
        for (std::size_t i = 0; i < ints.size(); ++i) {
            store.setInt("i" + std::to_string(i), ints[i]);
        }
    }
    SettingsStore store(file_);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floats[i]);
        // Compared bit for bit so -0.0 and NaN count.
        EXPECT_EQ(bits(store.getFloat("f" + std::to_string(i), 99.0f)), bits(floats[i]));
    }
    for (std::size_t i = 0; i < ints.size(); ++i) {
        EXPECT_EQ(store.getInt("i" + std::to_string(i), 99), ints[i]);
    }
}

TEST_F(SettingsStoreTest, RemoveAndClearReachTheFile) {
    {
        SettingsStore store(file_);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
    }
    {
        SettingsStore store(file_);
        store.remove("b");
        store.remove("never there");
    }
    EXPECT_EQ(SettingsStore(file_).values().size(), 2u);
    EXPECT_FALSE(SettingsStore(file_).has("b"));
    {
        SettingsStore store(file_);
        store.clear();
    }
    EXPECT_TRUE(SettingsStore(file_).values().empty());
}

// Within one frame: clear, then new values, including a key that existed
// before and a key set and removed again. Only the final state may reach the file.
TEST_F(SettingsStoreTest, ClearThenSetInOneFrame) {
    {
        SettingsStore store(file_);
        store.setInt("a", 1);
        store.setString("b", "old");
        store.setFloat("c", 3.0f);
    }
    {
        SettingsStore store(file_);
        store.setInt("a", 100);  // overwritten, then wiped by the clear
        store.clear();
        store.setInt("b", 2);  // same key as before, new type
        store.setString("d", "new");
        store.setInt("e", 5);
        store.remove("e");
        EXPECT_EQ(store.getInt("a", -1), -1);
        store.commit();
        store.flush();
        EXPECT_FALSE(store.hasPendingChanges());
    }
    SettingsStore store(file_);
    const std::map<std::string, SettingsStore::Value, std::less<>> expected = {
        {"b", 2}, {"d", std::string("new")}};
    EXPECT_EQ(store.values(), expected);
}

// A commit writes only the keys that changed: a row the store did not touch
// this frame is left as it is in the file, and rewriting an unchanged value
// leaves nothing to commit.
TEST_F(SettingsStoreTest, CommitWritesOnlyChangedKeys) {
    SettingsStore store(file_);
    store.setInt("touched", 1);
    store.setInt("untouched", 1);
    store.setFloat("zero", 0.0f);
    store.commit();
    store.flush();

    runSql(file_, "UPDATE settings SET value = 42 WHERE key = 'untouched'");
    store.setInt("untouched", 1);  // same value: no change
    store.setFloat("zero", 0.0f);
    EXPECT_FALSE(store.hasPendingChanges());
    store.setFloat("zero", -0.0f);  // a different float even though it compares equal
    EXPECT_TRUE(store.hasPendingChanges());
    store.setInt("touched", 2);
    store.commit();
    store.flush();

    SettingsStore reopened(file_);
    EXPECT_EQ(reopened.getInt("touched", 0), 2);
    EXPECT_EQ(reopened.getInt("untouched", 0), 42);
    EXPECT_TRUE(std::signbit(reopened.getFloat("zero", 1.0f)));
}

// A commit that cannot be written leaves the file with the whole previous
// frame, logs one error and keeps every change for the next commit.
TEST_F(SettingsStoreTest, FailedCommitKeepsTheFileWholeAndTheChangesPending) {
    SettingsStore store(file_);
    store.setInt("a", 1);
    store.setInt("b", 1);
    store.commit();
    store.flush();

    // A folder where SQLite wants its journal makes the write fail, even for root.
    const fs::path journal = folder_ / "settings.db-journal";
    fs::create_directory(journal);
    store.setInt("a", 2);
    store.setInt("b", 2);
    store.remove("a");
    {
        LogCapture capture;
        store.commit();
        store.flush();
        EXPECT_EQ(capture.count(Level::Error), 1);
        EXPECT_TRUE(capture.contains(file_.string()));
    }
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_EQ(store.getInt("b", 0), 2);  // memory still has the new frame

    fs::remove(journal);
    {
        SettingsStore other(file_);
        const std::map<std::string, SettingsStore::Value, std::less<>> before = {{"a", 1},
                                                                                 {"b", 1}};
        EXPECT_EQ(other.values(), before);
    }
    store.commit();
    store.flush();
    EXPECT_FALSE(store.hasPendingChanges());
    SettingsStore reopened(file_);
    const std::map<std::string, SettingsStore::Value, std::less<>> after = {{"b", 2}};
    EXPECT_EQ(reopened.values(), after);
    EXPECT_FALSE(fs::exists(journal));  // the journal is gone once a commit is done
}

// A store that cannot be written fails at every commit, that is every frame
// with a change: one error, a count now and then, one line when it works again.
TEST_F(SettingsStoreTest, ACommitThatKeepsFailingIsLoggedOnceAndRetried) {
    SettingsStore store(file_);
    store.setInt("a", 0);
    store.commit();
    store.flush();
    const fs::path journal = folder_ / "settings.db-journal";
    fs::create_directory(journal);
    const int frames = static_cast<int>(RepeatedFailures::kCountEvery) + 10;
    {
        LogCapture capture;
        for (int i = 1; i <= frames; ++i) {
            store.setInt("a", i);
            store.commit();
            store.flush();
        }
        EXPECT_EQ(capture.count(Level::Error), 2);
        EXPECT_EQ(capture.count(Level::Error, "cannot save changes to " + file_.string()), 1);
        EXPECT_EQ(capture.count(Level::Error, "the same failure again"), 1);
        fs::remove(journal);
        store.setInt("b", 1);
        store.commit();
        store.flush();
        EXPECT_EQ(capture.count(Level::Info, "works again after failing " + std::to_string(frames) +
                                                 " times in a row"),
                  1);
    }
    EXPECT_FALSE(store.hasPendingChanges());
    SettingsStore reopened(file_);
    EXPECT_EQ(reopened.getInt("a", -1), frames);
    EXPECT_EQ(reopened.getInt("b", -1), 1);
}

// A commit hands its frame to the writer and returns, even while another
// process holds the file's lock (a commit that waited on the main thread
// would still hold it when the lock is given back here, after it returns).
// Frames that wait together reach the file merged, in the order they came:
// the last frame's clear wins over what came before it.
TEST_F(SettingsStoreTest, CommitsDoNotWaitForTheFileAndKeepTheirOrder) {
    SettingsStore store(file_);
    store.setInt("kept", 1);
    store.commit();
    store.flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture capture;
    store.setInt("a", 1);
    store.setInt("b", 1);
    store.commit();
    store.setInt("a", 2);
    store.remove("b");
    store.commit();
    EXPECT_TRUE(store.hasPendingChanges()) << "the file is locked: nothing can be saved yet";
    EXPECT_EQ(store.getInt("a", 0), 2);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.flush();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(capture.count(Level::Error), 0);
    {
        const std::map<std::string, SettingsStore::Value, std::less<>> expected = {{"a", 2},
                                                                                   {"kept", 1}};
        EXPECT_EQ(SettingsStore(file_).values(), expected);
    }

    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("c", 3);
    store.commit();
    store.clear();
    store.setInt("d", 4);
    store.commit();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.flush();
    const std::map<std::string, SettingsStore::Value, std::less<>> cleared = {{"d", 4}};
    EXPECT_EQ(SettingsStore(file_).values(), cleared);
}

// The game started twice on one data folder: the second copy found the file
// locked, used only memory and lost its records. Now it waits for the lock,
// says once that another copy runs, and both save to the one file.
TEST_F(SettingsStoreTest, ASecondCopyWaitsForTheLockSaysSoAndSavesToTheSameFile) {
    {
        SettingsStore first(file_);
        first.setInt("before", 1);
        first.commit();
        first.flush();
    }
    // Another process holds the write lock for a while as this one starts.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    LogCapture capture;
    SettingsStore first(file_);
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(capture.count(Level::Error), 0) << "the store waited for the lock";
    EXPECT_EQ(first.getInt("before", 0), 1);
    EXPECT_EQ(first.file(), file_);
    EXPECT_EQ(capture.count(Level::Warning), 0);

    SettingsStore second(file_);
    EXPECT_EQ(capture.count(Level::Warning, "another copy of the game is using " + file_.string()),
              1);
    EXPECT_EQ(second.file(), file_) << "the second copy saves to the file too";
    first.setInt("first", 1);
    second.setInt("second", 2);
    first.commit();
    first.flush();
    second.commit();
    second.flush();
    EXPECT_EQ(capture.count(Level::Error), 0);
    SettingsStore third(file_);
    EXPECT_EQ(third.getInt("first", 0), 1);
    EXPECT_EQ(third.getInt("second", 0), 2);
    EXPECT_EQ(third.getInt("before", 0), 1);
}

// A crash in the middle of a commit leaves the file half written beside its
// journal. The next open must roll back to the last whole frame, not call the
// file damaged. The crash is staged by copying both files while another
// connection has a large write in progress.
TEST_F(SettingsStoreTest, CrashDuringACommitRollsBackToTheLastFrame) {
    {
        SettingsStore store(file_);
        for (int i = 0; i < 400; ++i) {
            store.setString("key " + std::to_string(i), "old");
        }
    }
    const std::string before = readFile(file_);
    const fs::path crashed = folder_ / "crashed" / "settings.db";
    fs::create_directories(crashed.parent_path());
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
        // A one-page cache makes SQLite write changed pages into the file mid-transaction.
        ASSERT_EQ(sqlite3_exec(db.get(),
                               "PRAGMA cache_size=1; BEGIN; "
                               "UPDATE settings SET value = 'new' || printf('%0500d', 0)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(fs::exists(withJournal(file_)));
        fs::copy_file(file_, crashed);
        fs::copy_file(withJournal(file_), withJournal(crashed));
        ASSERT_NE(readFile(crashed), before) << "the staged crash changed nothing in the file";
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    LogCapture capture;
    SettingsStore store(crashed);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(store.values().size(), 400u);
    for (const auto& [key, value] : store.values()) {
        ASSERT_EQ(std::get<std::string>(value), "old") << key;
    }
    EXPECT_FALSE(fs::exists(withJournal(crashed)));
    EXPECT_TRUE(setAsideFiles(crashed.parent_path()).empty());
}

// A file that is not a readable store is moved aside under a new name with
// one warning naming both files, and the store starts empty in a fresh file.
TEST_F(SettingsStoreTest, UnreadableFilesAreSetAsideAndTheStoreStartsEmpty) {
    // Writes a good store with enough rows to span several pages.
    const auto writeGoodStore = [](const fs::path& file) {
        SettingsStore store(file);
        for (int i = 0; i < 400; ++i) {
            store.setString("key " + std::to_string(i), std::string(40, 'v'));
        }
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"truncated to half",
         [&](const fs::path& file) {
             writeGoodStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"garbage bytes",
         [](const fs::path& file) {
             std::string bytes(8192, '\0');
             std::mt19937 random(1);
             for (char& c : bytes) {
                 c = static_cast<char>(random());
             }
             writeFile(file, bytes);
         }},
        {"short text file", [](const fs::path& file) { writeFile(file, "volume=3\n"); }},
        {"a page overwritten",
         [&](const fs::path& file) {
             writeGoodStore(file);
             std::string bytes = readFile(file);
             ASSERT_GT(bytes.size(), 4u * 4096u);
             for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) {
                 bytes[i] = static_cast<char>(0x5a);
             }
             writeFile(file, bytes);
         }},
        {"table and its key index disagree",
         [&](const fs::path& file) {
             // Every row still reads, but one key no longer matches the
             // index, so writes by key would go wrong.
             writeGoodStore(file);
             std::string bytes = readFile(file);
             const std::size_t at = bytes.find("key 200");
             ASSERT_NE(at, std::string::npos);
             bytes[at + 2] = 'z';
             writeFile(file, bytes);
         }},
        {"another program's database",
         [](const fs::path& file) {
             runSql(file,
                    "CREATE TABLE scores(name TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES('x', 1)");
         }},
        {"same table name, other layout",
         [](const fs::path& file) {
             runSql(file, "CREATE TABLE settings(key TEXT, value TEXT); PRAGMA user_version=1");
         }},
        {"a newer version",
         [&](const fs::path& file) {
             writeGoodStore(file);
             runSql(file, "PRAGMA user_version=2");
         }},
        {"a row of unknown type",
         [&](const fs::path& file) {
             writeGoodStore(file);
             runSql(file, "INSERT INTO settings VALUES('odd', 9, 1)");
         }},
        {"an int row holding text",
         [&](const fs::path& file) {
             writeGoodStore(file);
             runSql(file, "INSERT INTO settings VALUES('odd', 1, 'seven')");
         }},
        {"an int row out of range",
         [&](const fs::path& file) {
             writeGoodStore(file);
             runSql(file, "INSERT INTO settings VALUES('odd', 1, 4294967296)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.damage(file_);
        const std::string damagedBytes = readFile(file_);

        LogCapture capture;
        {
            SettingsStore store(file_);
            EXPECT_TRUE(store.values().empty());
            EXPECT_EQ(store.file(), file_);
            store.setInt("fresh", 1);
        }
        EXPECT_EQ(capture.count(Level::Warning), 1);
        EXPECT_EQ(capture.count(Level::Warning, file_.string()), 1);
        EXPECT_EQ(capture.count(Level::Error), 0);
        EXPECT_EQ(capture.count(Level::Warning, "\n"), 0);  // one line, even for SQLite's reports

        const auto aside = setAsideFiles(folder_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damagedBytes);  // kept exactly as it was
        EXPECT_EQ(capture.count(Level::Warning, aside[0].string()), 1);

        // The fresh file is a good store: it reopens without complaint.
        capture.clear();
        EXPECT_EQ(SettingsStore(file_).getInt("fresh", 0), 1);
        EXPECT_TRUE(capture.lines().empty());
    }
}

// Setting aside twice never overwrites the first set-aside file, even
// within the same second.
TEST_F(SettingsStoreTest, EachDamagedFileGetsItsOwnName) {
    fs::create_directories(folder_);
    for (const char* garbage : {"first garbage", "second garbage"}) {
        writeFile(file_, std::string(garbage) + std::string(4096, '#'));
        SettingsStore store(file_);
    }
    const auto aside = setAsideFiles(folder_);
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readFile(aside[0]).substr(0, 5), readFile(aside[1]).substr(0, 5));
}

// A journal beside a damaged file belongs to it: it moves with the file and
// is neither deleted nor applied to the fresh store.
TEST_F(SettingsStoreTest, JournalOfADamagedFileMovesWithIt) {
    fs::create_directories(folder_);
    writeFile(file_, std::string(4096, '#'));
    writeFile(withJournal(file_), std::string(512, '\0'));
    {
        SettingsStore store(file_);
        store.setInt("fresh", 1);
    }
    const auto aside = setAsideFiles(folder_);
    ASSERT_EQ(aside.size(), 2u);  // the file and its journal
    const fs::path moved = aside[0].string().ends_with("-journal") ? aside[1] : aside[0];
    EXPECT_EQ(readFile(withJournal(moved)), std::string(512, '\0'));
    EXPECT_FALSE(fs::exists(withJournal(file_)));
    EXPECT_EQ(SettingsStore(file_).getInt("fresh", 0), 1);
}

// An empty file holds nothing to lose (a store that crashed before its first
// write leaves one), so it simply becomes the store.
TEST_F(SettingsStoreTest, EmptyFileBecomesTheStoreWithoutAWarning) {
    fs::create_directories(folder_);
    writeFile(file_, "");
    LogCapture capture;
    {
        SettingsStore store(file_);
        store.setString("k", "v");
    }
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_TRUE(setAsideFiles(folder_).empty());
    EXPECT_EQ(SettingsStore(file_).getString("k", ""), "v");
}

// When no file can be made, the store logs one error and works in memory.
TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    fs::create_directories(folder_);
    writeFile(folder_ / "not a folder", "x");
    const std::vector<fs::path> places = {
        folder_ / "not a folder" / "settings.db",  // its folder cannot be created
        folder_,                                   // the path is a folder
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.string());
        LogCapture capture;
        SettingsStore store(place);
        EXPECT_EQ(capture.count(Level::Error), 1);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(store.file().empty());
        store.setInt("still works", 4);
        EXPECT_EQ(store.getInt("still works", 0), 4);
        store.commit();
        store.flush();
        EXPECT_FALSE(store.hasPendingChanges());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    EXPECT_TRUE(setAsideFiles(folder_).empty());
}

}  // namespace
}  // namespace ft::engine
