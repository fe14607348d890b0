// Blocks freed off the calling thread: only big ones are handed over, the
// caller's vector is left empty either way, and blocks handed over from
// several threads at once are all freed.
#include "engine/core/freed_off_thread.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ft::engine
