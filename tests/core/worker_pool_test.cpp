// The worker pool: sized by the CPUs the process may run on, every item run
// exactly once whatever the split, the first failure passed to the caller.
#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ft::engine {
namespace {

// The first `n` CPUs of the calling thread's affinity mask.
cpu_set_t firstCpus(int n) {
    cpu_set_t all;
    CPU_ZERO(&all);
    EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    }
    return some;
}

TEST(WorkerPool, HasOneThreadPerCpuTheThreadMayRunOn) {
    const int available = WorkerPool::usableCores();
    ASSERT_GE(available, 1);
    EXPECT_LE(available, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    for (const int cpus : {1, 2}) {
        if (cpus > available) {
            continue;
        }
        SCOPED_TRACE(cpus);
        // Restricted on a thread of its own, as `taskset -c 0,1` restricts the
        // process; the pool's threads inherit the mask.
        int seen = 0;
        int threads = 0;
        std::thread([&] {
            const cpu_set_t set = firstCpus(cpus);
            ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
            seen = WorkerPool::usableCores();
            WorkerPool pool;
            threads = pool.threads();
        }).join();
        EXPECT_EQ(seen, cpus);
        EXPECT_EQ(threads, cpus);
    }
}

TEST(WorkerPool, RunsEveryItemExactlyOnceWhateverTheSplit) {
    WorkerPool& pool = WorkerPool::instance();
    for (const long long count : {1LL, 2LL, 7LL, 64LL, 1000LL, 100003LL}) {
        for (const int threads : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(count) + " items on " + std::to_string(threads));
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            pool.run(
                count, [&](long long item) { ++runs[static_cast<std::size_t>(item)]; }, threads);
            for (long long i = 0; i < count; ++i) {
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
            }
        }
    }
}

// Batches that end before every woken worker has got to them: a worker that
// comes late must neither run a finished batch's items nor hold up the next.
TEST(WorkerPool, BatchesOneAfterAnotherEachRunWhole) {
    WorkerPool& pool = WorkerPool::instance();
    std::vector<std::atomic<int>> runs(64);
    for (int batch = 0; batch < 3000; ++batch) {
        const long long count = 2 + batch % 60;
        pool.run(count, [&](long long item) { ++runs[static_cast<std::size_t>(item)]; });
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        long long expected = 0;
        for (int batch = 0; batch < 3000; ++batch) {
            expected += static_cast<long long>(i) < 2 + batch % 60 ? 1 : 0;
        }
        EXPECT_EQ(runs[i].load(), expected) << "item " << i;
    }
}

TEST(WorkerPool, TheFirstFailureReachesTheCallerAndThePoolGoesOn) {
    WorkerPool& pool = WorkerPool::instance();
    EXPECT_THROW(pool.run(1000,
                          [](long long item) {
                              if (item == 500) {
                                  throw std::runtime_error("item 500");
                              }
                          }),
                 std::runtime_error);
    std::atomic<long long> sum{0};
    pool.run(1000, [&](long long item) { sum += item; });
    EXPECT_EQ(sum.load(), 999LL * 1000 / 2);
}

TEST(WorkerPool, ABatchStartedInsideAnotherRunsOnItsThread) {
    WorkerPool& pool = WorkerPool::instance();
    std::vector<std::atomic<int>> runs(64 * 64);
    pool.run(64, [&](long long outer) {
        pool.run(64,
                 [&](long long inner) { ++runs[static_cast<std::size_t>(outer * 64 + inner)]; });
    });
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(WorkerPool, SmallJobsGetFewerThreads) {
    const WorkerPool& pool = WorkerPool::instance();
    const std::size_t mib = std::size_t{1} << 20;
    struct Case {
        std::size_t bytes;
        int threads;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2 * mib, 1}, Case{2 * mib + 1, 2},
                         Case{12 * mib, 6}, Case{std::size_t{1} << 40, pool.threads()}}) {
        EXPECT_EQ(pool.threadsFor(c.bytes), std::min(c.threads, pool.threads())) << c.bytes;
    }
}

}  // namespace
}  // namespace ft::engine
