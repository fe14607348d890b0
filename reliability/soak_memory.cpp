// Memory figures of the soak (see soak_memory.h).
#include "reliability/soak_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

// The address sanitizer replaces malloc and keeps its own figures of it.
#if defined(__SANITIZE_ADDRESS__)
#define FT_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FT_SOAK_ASAN 1
#endif
#endif
#ifdef FT_SOAK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the sanitizer runtime with these functions but not their header.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_heap_size();
}
#endif
#endif

namespace ft::reliability {

namespace {

// A memory figure of this process from /proc/self/status, in KiB.
long statusKib(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

}  // namespace

long residentKib() {
    return statusKib("VmRSS");
}

long peakResidentKib() {
    return statusKib("VmHWM");
}

Heap heap() {
#ifdef FT_SOAK_ASAN
    return {static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024),
            static_cast<long>(__sanitizer_get_heap_size() / 1024)};
#else
    const struct mallinfo2 info = ::mallinfo2();
    return {static_cast<long>((info.uordblks + info.hblkhd) / 1024),
            static_cast<long>((info.arena + info.hblkhd) / 1024)};
#endif
}

bool printAllocatorStats() {
#ifdef FT_SOAK_ASAN
    __asan_print_accumulated_stats();
    // The places holding 99% of the live heap, 400 at most: enough to see a
    // part of a few MiB grow beside the pictures' hundreds.
    __sanitizer_print_memory_profile(99, 400);
    return true;
#else
    return false;
#endif
}

std::string mib(long kib) {
    return kib < 0 ? std::string("-") : std::to_string(kib / 1024) + " MiB";
}

}  // namespace ft::reliability
