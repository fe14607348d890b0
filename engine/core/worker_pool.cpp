// The worker pool: threads that sleep until a batch is posted, then take
// chunks of items from a shared counter until none are left. The caller
// takes chunks too, and waits for the last ones by spinning a little before
// it sleeps, so a batch of a fraction of a millisecond does not pay for a
// wake-up of its own.
#include "engine/core/worker_pool.h"

#include "platform/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ft::engine {
namespace {
// Set on a thread while it runs items of a batch (always on a worker): a
// batch started from an item runs on that thread alone, since the pool runs
// one batch at a time.
thread_local bool insideBatch = false;
thread_local int threadLimit = 0;  // 0: no limit

// Chunks per thread of a batch: enough that a thread that starts late or is
// held up finds its share taken by the others, few enough that the shared
// counter is touched once per several microseconds of work.
constexpr long long kChunksPerThread = 8;
// How long the caller spins for helpers still on their last chunk before it
// sleeps: about as long as a wake-up costs.
constexpr std::chrono::microseconds kSpin{50};
// After that it yields its core, which a helper that lost its core may be
// waiting for, and only sleeps once this has gone by.
constexpr std::chrono::microseconds kSleepAfter{2000};
// A pass over less than this many bytes is not worth another thread: one
// core streams it in about the time it takes to wake one.
constexpr std::size_t kBytesPerThread = std::size_t{2} << 20;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
}  // namespace

WorkerPool::Limit::Limit(int threads) : previous_(threadLimit) {
    threadLimit = threads;
}

WorkerPool::Limit::~Limit() {
    threadLimit = previous_;
}

struct WorkerPool::State {
    std::vector<std::thread> threads;
    std::mutex batchMutex;  // one batch at a time
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    bool stopping = false;
    std::uint64_t generation = 0;

    // The posted batch; set under `mutex` before `generation` moves on.
    void (*call)(void*, long long) = nullptr;
    void* task = nullptr;
    long long count = 0;
    long long chunk = 1;
    int helpers = 0;  // workers that may join it
    int joined = 0;
    std::atomic<int> busy{0};  // workers joined and not yet out of it
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;

    void work() {
        while (!failed.load(std::memory_order_relaxed)) {
            const long long first = next.fetch_add(chunk, std::memory_order_relaxed);
            if (first >= count) {
                return;
            }
            const long long last = std::min(count, first + chunk);
            try {
                for (long long item = first; item < last; ++item) {
                    call(task, item);
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error) {
                    error = std::current_exception();
                }
                failed.store(true);
            }
        }
    }

    void workLoop() {
        insideBatch = true;
        std::uint64_t seen = 0;
        while (true) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || (generation != seen && call); });
                if (stopping) {
                    return;
                }
                seen = generation;
                if (joined >= helpers) {
                    continue;  // the batch has all the threads it asked for
                }
                ++joined;
                busy.fetch_add(1, std::memory_order_relaxed);
            }
            work();
            if (busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                // The caller may be asleep: it checks `busy` under the mutex.
                { const std::lock_guard lock(mutex); }
                done.notify_all();
            }
        }
    }

    // Until every worker that joined is out of the batch.
    void waitForHelpers() {
        const auto start = std::chrono::steady_clock::now();
        while (busy.load(std::memory_order_acquire) != 0) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited >= kSleepAfter) {
                std::unique_lock lock(mutex);
                done.wait(lock, [&] { return busy.load(std::memory_order_acquire) == 0; });
                return;
            }
            if (waited >= kSpin) {
                std::this_thread::yield();  // a helper queued on this core may run
            } else {
                relax();
            }
        }
    }
};

WorkerPool& WorkerPool::instance() {
    static WorkerPool pool;
    return pool;
}

int WorkerPool::usableCores() {
    // The CPUs this thread may run on (taskset, cgroup cpusets), not those
    // online: more threads than that only wait for each other's cores.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const int count = known ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (count > 0) {
            return count;
        }
        if (!known && errno != EINVAL) {
            break;  // EINVAL: the mask is wider than the set asked with
        }
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool() : state_(std::make_unique<State>()) {
    const int cores = usableCores();
    for (int i = 1; i < cores; ++i) {
        state_->threads.emplace_back([s = state_.get()] { s->workLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    for (std::thread& t : state_->threads) {
        t.join();
    }
}

int WorkerPool::threads() const {
    return static_cast<int>(state_->threads.size()) + 1;
}

int WorkerPool::threadsFor(std::size_t bytes) const {
    const std::size_t wanted = (bytes + kBytesPerThread - 1) / kBytesPerThread;
    return static_cast<int>(
        std::clamp<std::size_t>(wanted, 1, static_cast<std::size_t>(threads())));
}

void WorkerPool::runItems(long long count, void (*call)(void*, long long), void* task,
                          int threads) {
    if (count <= 0) {
        return;
    }
    State& s = *state_;
    int wanted = threads <= 0 ? this->threads() : std::min(threads, this->threads());
    if (threadLimit > 0) {
        wanted = std::min(wanted, threadLimit);
    }
    if (insideBatch || wanted <= 1 || count == 1) {
        for (long long i = 0; i < count; ++i) {
            call(task, i);
        }
        return;
    }
    std::lock_guard batchLock(s.batchMutex);
    {
        std::lock_guard lock(s.mutex);
        s.call = call;
        s.task = task;
        s.count = count;
        s.chunk = std::max(1LL, count / (wanted * kChunksPerThread));
        s.helpers = static_cast<int>(std::min<long long>(wanted - 1, count - 1));
        s.joined = 0;
        s.next.store(0, std::memory_order_relaxed);
        s.failed.store(false);
        s.error = nullptr;
        ++s.generation;
    }
    if (s.helpers == static_cast<int>(s.threads.size())) {
        s.wake.notify_all();
    } else {
        for (int i = 0; i < s.helpers; ++i) {
            s.wake.notify_one();
        }
    }
    insideBatch = true;
    s.work();
    insideBatch = false;
    s.waitForHelpers();
    {
        // No worker joins a finished batch: one that wakes late finds no
        // seat. One that took its seat meanwhile finds no items left.
        std::lock_guard lock(s.mutex);
        s.call = nullptr;
        s.helpers = s.joined;
    }
    s.waitForHelpers();
    if (s.error) {
        std::exception_ptr error = s.error;
        s.error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace ft::engine

namespace ft {

void parallelFor(long long items, std::size_t work, const std::function<void(long long)>& body) {
    engine::WorkerPool& pool = engine::WorkerPool::instance();
    pool.run(items, body, pool.threadsFor(work));
}

}  // namespace ft
