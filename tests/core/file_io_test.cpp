// Bounded reads of outside files and output files that are whole or absent.
#include "engine/core/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/test_dir.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string refusal(const fs::path& file, std::uintmax_t bound) {
    try {
        readBoundedFile(file, bound);
    } catch (const FileError& e) {
        return e.what();
    }
    return "read";
}

// Entries of `dir` other than `keep`: the temporary files a write left behind.
std::vector<std::string> strays(const fs::path& dir, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != keep && name != "scenes") {
            names.push_back(name);
        }
    }
    return names;
}

TEST(FileIo, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElse) {
    const fs::path dir = test::freshTestDir("ft-file-io");
    const fs::path exact = dir / "exact.txt";
    std::ofstream(exact) << std::string(100, 'a');
    EXPECT_EQ(readBoundedFile(exact, 100), std::string(100, 'a'));

    // A sparse file: large as far as its size goes, without the disk space.
    const fs::path huge = dir / "huge.txt";
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uintmax_t{4} << 30);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        fs::path file;
        std::string why;
    };
    const Case cases[] = {
        {exact, "it is larger than 99 bytes"},  // bound 99 below
        {huge, "it is larger than 99 bytes"},
        {fifo, "it is a pipe, not a regular file"},  // and opening it does not wait for a writer
        {"/dev/zero", "it is a device, not a regular file"},
        {dir, "it is a folder"},
        {dir / "missing.txt", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(refusal(c.file, 99), c.why);
    }
    EXPECT_EQ(describeSize(16u << 20), "16 MiB");
    fs::remove_all(dir);
}

TEST(FileIo, AWriteThatFailsLeavesTheOldFileWholeAndNoTemporaryFile) {
    const fs::path dir = test::freshTestDir("ft-file-io");
    const fs::path file = dir / "dump.json";
    writeFileSafely(file, "old contents");
    EXPECT_EQ(contents(file), "old contents");

    // A file size limit makes the write fail half way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeFileSafely(file, std::string(64 * 1024, 'x')), FileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(contents(file), "old contents");
    EXPECT_TRUE(strays(dir, "dump.json").empty());

    // A device cannot be renamed over: it is written in place, and a full one says so.
    EXPECT_THROW(writeFileSafely("/dev/full", "anything"), FileError);
    EXPECT_NO_THROW(writeFileSafely("/dev/null", "anything"));
    EXPECT_THROW(writeFileSafely(dir, "anything"), FileError);
    EXPECT_THROW(writeFileSafely(dir / "no-such-folder" / "x.json", "anything"), FileError);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ft::engine
