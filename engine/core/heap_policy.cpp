// The heap's handling of big blocks (see heap_policy.h).
//
// The C library maps a block above its threshold on its own, but raises the
// threshold to the size of every such block freed (up to 32 MiB), so after
// the first pictures of a run are let go, the next ones (a texture's bytes
// are one block of a few MiB each) come from the heap's arenas instead. A
// scene change frees them there in the middle of what the new scene took,
// the arenas keep the free space, and resident memory climbs with every
// scene visited (a soak of every scene saw the heap hold some 250 MiB more
// than its live blocks after a few rounds). A fixed threshold keeps every block of
// 1 MiB or more in a mapping of its own, freed to the system at once. Only
// loading a scene makes blocks that big (a steady frame allocates nothing),
// so what a mapping costs is paid a dozen times a scene, not every frame.
#include "engine/core/heap_policy.h"

#include <malloc.h>

#include <mutex>

namespace ft::engine {

void setHeapPolicy() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)); });
}

}  // namespace ft::engine
