// The soak's memory figures: resident memory from the kernel, the heap from
// its allocator (the address sanitizer's when it runs, malloc's otherwise).
#pragma once

#include <string>

namespace ft::reliability {

// Resident memory now ("VmRSS") and at its peak so far ("VmHWM"), in KiB;
// -1 when the kernel does not say.
long residentKib();
long peakResidentKib();

// The heap as its allocator sees it: the bytes handed out and not yet freed
// (live), and what the allocator holds from the system for them. Under the
// address sanitizer the second includes the freed blocks it keeps aside
// (its quarantine) before reusing them, so resident memory can rise while
// live bytes stay flat.
struct Heap {
    long liveKib;
    long heldKib;
};
Heap heap();

// The allocator's statistics and the live heap by place of allocation (the
// places holding 99% of it), on stderr; nothing without the sanitizer.
// False when this build cannot.
bool printAllocatorStats();

// "12 MiB", or "-" for -1.
std::string mib(long kib);

}  // namespace ft::reliability
