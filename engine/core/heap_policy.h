// How the process's heap hands big blocks back to the system.
#pragma once

#include <cstddef>

namespace ft::engine {

// Blocks of this size or more are mapped on their own and go back to the
// system when freed.
inline constexpr std::size_t kOwnMappingBytes = std::size_t{1} << 20;

// Sets that for the whole process (once; later calls change nothing).
void setHeapPolicy();

}  // namespace ft::engine
