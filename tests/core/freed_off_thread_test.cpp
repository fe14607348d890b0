// Blocks freed off the calling thread: only big ones are handed over, the
// caller's vector is left empty either way, and blocks handed over from
// several threads at once are all freed, and objects handed over are
// destroyed there.
#include "engine/core/freed_off_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/texture.h"

namespace ft::engine {
namespace {

TEST(FreedOffThread, OnlyBigBlocksAreHandedOverAndTheCallersVectorIsLeftEmpty) {
    struct Case {
        std::size_t bytes;
        bool handed;
    };
    const Case cases[] = {
        {0, false},
        {4096, false},
        {kFreedOffThreadBytes - 1, false},
        {kFreedOffThreadBytes, true},
        {std::size_t{16} << 20, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.bytes, 7);
        EXPECT_EQ(freeOffThread(bytes), c.handed) << c.bytes << " bytes";
        EXPECT_TRUE(bytes.empty()) << c.bytes << " bytes";
        EXPECT_EQ(bytes.capacity(), 0u) << c.bytes << " bytes";
    }
    waitForFreesOffThread();
}

TEST(FreedOffThread, BlocksFromSeveralThreadsAtOnceAreAllFreed) {
    // Big pictures made and dropped on four threads while the freeing
    // thread works through what came before; the sanitizers see any block
    // freed twice, lost or touched after it went.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 20; ++i) {
                Texture picture(1024, 512);  // two copies of 2 MiB each
                picture.setPixel(3, 4, Color{1.0f, 0.0f, 0.0f, 1.0f});
                picture.apply();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    waitForFreesOffThread();
    std::vector<std::uint8_t> after(kFreedOffThreadBytes, 1);
    EXPECT_TRUE(freeOffThread(after));
    waitForFreesOffThread();
}

// An object handed over is destroyed on the freeing thread, once, and
// waiting for the frees waits for it too; an empty pointer is no object.
TEST(FreedOffThread, ObjectsHandedOverAreDestroyedOnTheFreeingThread) {
    struct Probe {
        std::atomic<int>* destroyed;
        std::thread::id* where;
        ~Probe() {
            *where = std::this_thread::get_id();
            destroyed->fetch_add(1);
        }
    };
    std::atomic<int> destroyed{0};
    std::thread::id where;
    auto probe = std::make_unique<Probe>(&destroyed, &where);
    destroyOffThread(probe);
    EXPECT_EQ(probe, nullptr);
    waitForFreesOffThread();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_NE(where, std::this_thread::get_id());
    std::unique_ptr<Probe> none;
    destroyOffThread(none);
    waitForFreesOffThread();
    EXPECT_EQ(destroyed.load(), 1);
}

}  // namespace
}  // namespace ft::engine
