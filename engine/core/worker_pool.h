// The engine's pool of worker threads: one per CPU this process may run on
// (its affinity mask) beside the calling thread, started on first use,
// shared by everything that spreads work over the cores (the kernel
// executor, picture conversions). One batch runs at a time; a batch started
// from one of another batch's items runs on that item's thread alone.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace ft::engine {

class WorkerPool {
public:
    static WorkerPool& instance();

    // A pool of its own, sized as the shared one is by the CPUs the calling
    // thread may run on; the shared one is the one to use.
    WorkerPool();
    ~WorkerPool();

    // The CPUs the calling thread may run on; the machine's count where the
    // affinity mask cannot be read.
    static int usableCores();

    // Runs task(0) .. task(count - 1), each exactly once, spread over at most
    // `threads` threads (the caller's included; 0 means all of them). Items
    // are handed out in order, in chunks of several (about eight chunks per
    // thread), from one shared counter: a thread that starts late or loses
    // its core for a while leaves its share to the others. The first
    // exception thrown stops the items not yet started and is rethrown here.
    template <class Task>
    void run(long long count, Task&& task, int threads = 0) {
        using Plain = std::remove_reference_t<Task>;
        runItems(
            count, [](void* t, long long item) { (*static_cast<Plain*>(t))(item); },
            const_cast<void*>(static_cast<const void*>(&task)), threads);
    }

    // The threads a batch can use, the caller's included.
    int threads() const;

    // The threads worth using for a job that streams `bytes` (a job that
    // computes more per byte counts more): about one per 2 MiB, at least one,
    // at most threads(). Below that a thread's wake-up costs about what it
    // takes off the job, and every thread more is one more that may be kept
    // waiting for a core on a busy machine.
    int threadsFor(std::size_t bytes) const;

    // While one lives, batches started on this thread use at most `threads`
    // threads (benchmarks measure single-core cost with it).
    class Limit {
    public:
        explicit Limit(int threads);
        ~Limit();
        Limit(const Limit&) = delete;
        Limit& operator=(const Limit&) = delete;

    private:
        int previous_;
    };

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    struct State;

private:
    void runItems(long long count, void (*call)(void*, long long), void* task, int threads);

    std::unique_ptr<State> state_;
};

}  // namespace ft::engine
