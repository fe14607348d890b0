// Big blocks of bytes let go on a thread of their own. Giving a large block
// back to the system costs the thread that frees it about a millisecond per
// 8 MiB (its pages are taken back one by one), so a big picture going with
// its scene would cost the frame that unloads it several milliseconds; the
// bytes of such a block are handed to this thread instead. Only plain bytes
// go there: whatever has to be done on the main thread (driver objects,
// references) is done before, where the owner goes.
//
// Objects whose destruction is slow in the same way and touches nothing the
// main thread uses (a video clip's decoder: its frames, codec state and
// decoding thread) can be handed over whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ft::engine {

// Blocks of at least this many bytes are freed off the calling thread.
inline constexpr std::size_t kFreedOffThreadBytes = std::size_t{1} << 20;

// Takes the block of `bytes` (leaving it empty); frees it on the freeing
// thread when it is big enough, at once otherwise, and at once as the
// process ends. True when it was handed to the thread.
bool freeOffThread(std::vector<std::uint8_t>& bytes);

// Something destroyed on the freeing thread.
struct FreedOffThread {
    virtual ~FreedOffThread() = default;
};

// Destroys `gone` on the freeing thread (at once as the process ends).
void destroyOffThread(std::unique_ptr<FreedOffThread> gone);

// Takes `object` (leaving it empty) and destroys it on the freeing thread.
// Its destructor must be safe on any thread and reach nothing that other
// threads go on using.
template <class T>
void destroyOffThread(std::unique_ptr<T>& object) {
    struct Held : FreedOffThread {
        explicit Held(std::unique_ptr<T> o) : object(std::move(o)) {}
        std::unique_ptr<T> object;
    };
    if (object) {
        destroyOffThread(std::make_unique<Held>(std::move(object)));
    }
}

// From now on, memory freed anywhere in the process goes back to the system
// only from the freeing thread, after it has been idle a moment. Otherwise a
// small free on the main thread that merges with a big freed neighbour can
// give the whole of it back itself (tens of MiB page by page, or a 64 MiB
// heap of another thread's unmapped: 5 to 25 ms seen in a hand-over frame).
// Called by the first engine; big blocks then stay in the C library's heaps.
void trimMemoryOffThread();

// Waits until every block and object handed over so far is freed.
void waitForFreesOffThread();

}  // namespace ft::engine
