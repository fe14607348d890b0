// The engine's pool of worker threads: one per CPU this process may run on
// (its affinity mask) beside the calling thread, started on first use,
// shared by everything that spreads work over the cores (the kernel
// executor, picture conversions). One batch runs at a time; a batch started
// from inside a worker runs on that worker alone.
#pragma once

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
    // are handed out in order, one at a time. The first exception thrown
    // stops the items not yet started and is rethrown here.
    template <class Task>
    void run(long long count, Task&& task, int threads = 0) {
        using Plain = std::remove_reference_t<Task>;
        runItems(
            count, [](void* t, long long item) { (*static_cast<Plain*>(t))(item); },
            const_cast<void*>(static_cast<const void*>(&task)), threads);
    }

    // The threads a batch can use, the caller's included.
    int threads() const;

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
