// The worker pool: sized by the CPUs the process may run on, every item run
// exactly once whatever the split, the first failure passed to the caller.
#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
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

}  // namespace
}  // namespace ft::engine
