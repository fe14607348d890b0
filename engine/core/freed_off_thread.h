// Big blocks of bytes let go on a thread of their own. Giving a large block
// back to the system costs the thread that frees it about a millisecond per
// 8 MiB (its pages are taken back one by one), so a big picture going with
// its scene would cost the frame that unloads it several milliseconds; the
// bytes of such a block are handed to this thread instead. Only plain bytes
// go there: whatever has to be done on the main thread (driver objects,
// references) is done before, where the owner goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ft::engine {

// Blocks of at least this many bytes are freed off the calling thread.
inline constexpr std::size_t kFreedOffThreadBytes = std::size_t{1} << 20;

// Takes the block of `bytes` (leaving it empty); frees it on the freeing
// thread when it is big enough, at once otherwise, and at once as the
// process ends. True when it was handed to the thread.
bool freeOffThread(std::vector<std::uint8_t>& bytes);

// Waits until every block handed over so far is freed.
void waitForFreesOffThread();

}  // namespace ft::engine
