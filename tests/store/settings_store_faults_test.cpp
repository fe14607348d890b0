// The settings store where the disk refuses: a file or a folder that cannot
// be written (tried as an unprivileged user, since root may write anyway)
// and a full disk (SQLite's own error, injected under it by a file layer
// that fails writes on demand). In each the game starts, says so once,
// keeps what was stored before the fault, and a full disk is retried until
// it has room again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/base/repeated_failure.h"
#include "engine/core/log_sink.h"
#include "engine/store/settings_store.h"
#include "tests/store/store_fixture.h"

namespace ft::engine {
namespace {

using namespace store_test;
using Values = std::map<std::string, SettingsStore::Value, std::less<>>;

// --- A full disk -----------------------------------------------------------

// A file layer over SQLite's own that, while `full` is set, fails every
// write with SQLITE_FULL, as a disk without room does. Registered as the
// default for the test's lifetime, so the store uses it without knowing.
class FullDiskLayer {
public:
    FullDiskLayer() {
        real_ = sqlite3_vfs_find(nullptr);
        layer_ = *real_;
        layer_.zName = "ft-full-disk";
        layer_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        layer_.pAppData = this;
        layer_.xOpen = &FullDiskLayer::open;
        sqlite3_vfs_register(&layer_, 1);
        current() = this;
    }
    ~FullDiskLayer() {
        sqlite3_vfs_unregister(&layer_);
        sqlite3_vfs_register(real_, 1);
        current() = nullptr;
    }
    FullDiskLayer(const FullDiskLayer&) = delete;
    FullDiskLayer& operator=(const FullDiskLayer&) = delete;

    std::atomic<bool> full{false};
    std::atomic<int> refused{0};  // writes failed so far

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // right behind this struct, in the same block
    };

    static FullDiskLayer*& current() {
        static FullDiskLayer* layer = nullptr;
        return layer;
    }
    static sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FullDiskLayer*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        wrapped->base.pMethods = nullptr;
        const int code = self->real_->xOpen(self->real_, name, wrapped->real, flags, outFlags);
        if (wrapped->real->pMethods != nullptr) {
            self->methods_ = *wrapped->real->pMethods;
            self->methods_.xClose = &FullDiskLayer::close;
            self->methods_.xWrite = &FullDiskLayer::write;
            forward(self->methods_);
            wrapped->base.pMethods = &self->methods_;
        }
        return code;
    }

    // Every other call goes to the real file.
    static void forward(sqlite3_io_methods& m) {
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return realOf(f)->pMethods->xTruncate(realOf(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            return realOf(f)->pMethods->xSync(realOf(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return realOf(f)->pMethods->xFileSize(realOf(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) {
            return realOf(f)->pMethods->xLock(realOf(f), level);
        };
        m.xUnlock = [](sqlite3_file* f, int level) {
            return realOf(f)->pMethods->xUnlock(realOf(f), level);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        // No shared memory or memory mapping: the store uses a rollback
        // journal, and SQLite falls back to plain reads without xFetch.
        m.iVersion = 1;
        m.xShmMap = nullptr;
        m.xShmLock = nullptr;
        m.xShmBarrier = nullptr;
        m.xShmUnmap = nullptr;
        m.xFetch = nullptr;
        m.xUnfetch = nullptr;
    }
    static int close(sqlite3_file* f) {
        const int code = realOf(f)->pMethods->xClose(realOf(f));
        f->pMethods = nullptr;
        return code;
    }
    static int write(sqlite3_file* f, const void* bytes, int n, sqlite3_int64 offset) {
        FullDiskLayer* self = current();
        if (self != nullptr && self->full.load()) {
            ++self->refused;
            return SQLITE_FULL;
        }
        return realOf(f)->pMethods->xWrite(realOf(f), bytes, n, offset);
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs layer_{};
    sqlite3_io_methods methods_{};
};

// The disk fills up while the game runs: the frame's save fails with one
// error line however often it is retried, the file keeps the last frame
// saved before, and once there is room the next commit saves every change
// kept since, with one line saying it works again.
TEST_F(SettingsStoreTest, AFullDiskKeepsTheLastSavedFrameLogsOnceAndRetries) {
    FullDiskLayer disk;
    {
        SettingsStore store(file_);
        store.setInt("stars", 3);
        store.setString("player", "Mo");
    }
    const Values before = {{"player", std::string("Mo")}, {"stars", 3}};

    disk.full = true;
    LogCapture capture;
    // The game starts on the full disk: reading needs no room.
    SettingsStore store(file_);
    EXPECT_EQ(store.values(), before);
    EXPECT_TRUE(capture.lines().empty());
    const int frames = static_cast<int>(RepeatedFailures::kCountEvery) + 5;
    for (int i = 1; i <= frames; ++i) {
        store.setInt("stars", 3 + i);
        store.remove("player");
        store.commit();
        store.flush();
    }
    EXPECT_GT(disk.refused.load(), 0) << "the layer was not in the way";
    EXPECT_EQ(capture.count(Level::Error, "cannot save changes to " + file_.string()), 1);
    EXPECT_TRUE(capture.contains("database or disk is full")) << "SQLite's own words";
    EXPECT_EQ(capture.count(Level::Error), 2) << "the first failure and one count line";
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_EQ(store.getInt("stars", 0), 3 + frames) << "the game goes on with its values";
    EXPECT_EQ(SettingsStore(file_).values(), before) << "nothing half saved";
    EXPECT_TRUE(setAsideFiles(folder_).empty()) << "a full disk does not damage the file";

    disk.full = false;
    store.commit();  // nothing new this frame: the kept changes are tried again
    store.flush();
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(capture.count(Level::Info, "works again"), 1);
    EXPECT_EQ(SettingsStore(file_).values(), (Values{{"stars", 3 + frames}}));
}

// A store the game has never written, on a full disk: it cannot even be
// made, so the run keeps its settings in memory with one error line.
TEST_F(SettingsStoreTest, AFullDiskAtTheFirstStartKeepsSettingsInMemory) {
    FullDiskLayer disk;
    disk.full = true;
    LogCapture capture;
    SettingsStore store(file_);
    EXPECT_EQ(capture.count(Level::Error), 1);
    EXPECT_EQ(capture.lines().size(), 1u);
    // The reason is the full disk, not what undoing the failed write said.
    EXPECT_TRUE(capture.contains("database or disk is full")) << capture.lines()[0].text;
    EXPECT_TRUE(store.file().empty());
    store.setInt("stars", 1);
    store.commit();
    EXPECT_EQ(store.getInt("stars", 0), 1);
    EXPECT_EQ(capture.lines().size(), 1u);
}

// --- Files and folders that cannot be written --------------------------------

// Runs `body` where the file permissions hold: as an unprivileged user in a
// child process when this runs as root (root writes read-only files), in
// this process otherwise. `body` returns what went wrong, or "" when nothing
// did. Skips when root cannot become another user.
void runWhereWritesAreRefused(const std::function<std::string()>& body) {
    if (::geteuid() != 0) {
        const std::string failure = body();
        EXPECT_EQ(failure, "");
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        constexpr uid_t kNobody = 65534;
        std::string failure;
        if (::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0) {
            failure = "SKIP";
        } else {
            failure = body();
        }
        const ssize_t written = ::write(pipeFds[1], failure.data(), failure.size());
        ::_exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        failure.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
    if (failure == "SKIP") {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    EXPECT_EQ(failure, "");
}

// What a store that cannot be written must do, checked in the process that
// cannot write: start with every stored value, say so in exactly one line
// (at the start, or at the first save that fails, never once a frame), keep
// the game's changes in memory, and leave the file as it was.
std::string checkUnwritableStore(const fs::path& file, const Values& stored) {
    const std::string bytes = readFile(file);
    LogCapture capture;
    std::string failure;
    const auto expect = [&failure](bool ok, const std::string& what) {
        if (!ok) {
            failure += what + "; ";
        }
    };
    {
        SettingsStore store(file);
        expect(store.values() == stored, "the stored values are not all there");
        for (int i = 0; i < 50; ++i) {
            store.setInt("stars", 100 + i);
            store.commit();
            store.flush();
        }
        expect(store.getInt("stars", 0) == 149, "the game's own changes were lost");
        expect(capture.lines().size() == 1,
               "not one line but " + std::to_string(capture.lines().size()));
        expect(capture.count(Level::Error) + capture.count(Level::Warning) == 1,
               "the one line is not a warning or an error");
    }
    expect(readFile(file) == bytes, "the file changed");
    expect(setAsideFiles(file.parent_path()).empty(), "the file was set aside");
    for (const auto& line : capture.lines()) {
        failure += failure.empty() ? "" : "[" + line.text + "] ";
    }
    return failure;
}

TEST_F(SettingsStoreTest, AReadOnlyFileOrFolderKeepsEveryStoredValue) {
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
    };
    using P = fs::perms;
    const P readable = P::owner_read | P::group_read | P::others_read;
    const P writable = readable | P::owner_write | P::group_write | P::others_write;
    const P enterable = readable | P::owner_exec | P::group_exec | P::others_exec;
    const Case cases[] = {
        // The file refuses writes; the folder takes new files (a journal).
        {"read-only file", readable, P::all},
        // The file takes writes, but no journal can be made beside it.
        {"read-only folder", writable, enterable | P::owner_write},
    };
    const Values stored = {{"player", std::string("Mo")}, {"stars", 3}, {"volume", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        {
            SettingsStore store(file_);
            store.setString("player", "Mo");
            store.setInt("stars", 3);
            store.setFloat("volume", 0.5f);
        }
        fs::remove(folder_ / "settings.db.lock");  // made by root: not the case's
        fs::permissions(file_, c.file);
        fs::permissions(folder_, c.folder);
        runWhereWritesAreRefused([&] { return checkUnwritableStore(file_, stored); });
        fs::permissions(folder_, P::owner_all);
        if (::testing::Test::IsSkipped()) {
            return;
        }
    }
}

}  // namespace
}  // namespace ft::engine
