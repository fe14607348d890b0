// The worker pool: threads that sleep until a batch is posted, then take
// items one by one from a shared counter until none are left.
#include "engine/core/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ft::engine {
namespace {
thread_local bool insideWorker = false;
thread_local int threadLimit = 0;  // 0: no limit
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

    // The posted batch.
    void (*call)(void*, long long) = nullptr;
    void* task = nullptr;
    long long count = 0;
    int helpers = 0;  // workers that may join it
    int joined = 0;
    int busy = 0;
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;

    void work() {
        while (!failed.load(std::memory_order_relaxed)) {
            const long long item = next.fetch_add(1, std::memory_order_relaxed);
            if (item >= count) {
                return;
            }
            try {
                call(task, item);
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
        insideWorker = true;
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
                ++busy;
            }
            work();
            bool last = false;
            {
                std::lock_guard lock(mutex);
                last = --busy == 0;
            }
            if (last) {
                done.notify_all();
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
    if (insideWorker || wanted <= 1 || count == 1) {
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
        s.helpers = static_cast<int>(std::min<long long>(wanted - 1, count - 1));
        s.joined = 0;
        s.busy = 0;
        s.next.store(0);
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
    s.work();
    std::unique_lock lock(s.mutex);
    s.done.wait(lock, [&] { return s.busy == 0; });
    // Workers that wake late must not join a finished batch.
    s.call = nullptr;
    s.helpers = 0;
    if (s.error) {
        std::exception_ptr error = s.error;
        s.error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace ft::engine
