// The floor of passes that stream pictures: one read of every byte of them,
// in blocks handed out by the worker pool over a given number of threads, so
// that it runs on the same threads as the pass it is the floor of.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/core/worker_pool.h"

namespace ft::bench {

// With `out`, the bytes of `out` are written in the same pass, in blocks of
// their own handed out beside the read's: the memory traffic of a pass that
// reads its inputs and writes a result, with no arithmetic.
inline std::uint64_t streamRead(std::initializer_list<const std::vector<std::uint8_t>*> pictures,
                                int threads, std::vector<std::uint8_t>* out = nullptr) {
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    struct Block {
        const std::uint8_t* data;
        std::size_t size;
    };
    // Kept between calls so that the floor allocates nothing; the workers
    // see the caller's list through this reference.
    thread_local std::vector<Block> kept;
    std::vector<Block>& blocks = kept;
    blocks.clear();
    for (const auto* p : pictures) {
        for (std::size_t at = 0; at < p->size(); at += kBlock) {
            blocks.push_back({p->data() + at, std::min(kBlock, p->size() - at)});
        }
    }
    const long long reads = static_cast<long long>(blocks.size());
    const long long writes = out ? static_cast<long long>((out->size() + kBlock - 1) / kBlock) : 0;
    std::atomic<std::uint64_t> sum{0};
    engine::WorkerPool::instance().run(
        reads + writes,
        [&](long long item) {
            if (item >= reads) {
                const std::size_t at = static_cast<std::size_t>(item - reads) * kBlock;
                std::memset(out->data() + at, static_cast<int>(item & 0x7f) + 1,
                            std::min(kBlock, out->size() - at));
                return;
            }
            const Block b = blocks[static_cast<std::size_t>(item)];
            // Four independent vector sums: a read the processor streams at
            // full speed, in cache or from memory.
            using Words = std::uint64_t __attribute__((vector_size(16)));
            Words lanes[4] = {};
            std::size_t i = 0;
            for (; i + 64 <= b.size; i += 64) {
                for (int l = 0; l < 4; ++l) {
                    Words w;
                    std::memcpy(&w, b.data + i + 16 * l, 16);
                    lanes[l] += w;
                }
            }
            const Words all = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
            std::uint64_t part = all[0] + all[1];
            for (; i < b.size; ++i) {
                part += b.data[i];
            }
            sum.fetch_add(part, std::memory_order_relaxed);
        },
        threads);
    return sum.load();
}

}  // namespace ft::bench
