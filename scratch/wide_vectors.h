// Loops over texels built three times, for AVX-512 (with its byte and word
// instructions), for AVX2 and for the plain x86-64 the program is built for;
// which one runs is chosen once when the program loads. Left out of
// sanitizer builds, whose run-time is not ready that early, and off x86-64.
// Vector types of 64 bytes are split in halves or quarters where the wider
// registers are missing, so one source serves all three.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FT_SANITIZED 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(FT_SANITIZED)
#define FT_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
// Loops whose vectors should be as wide as the processor's own have one
// version of each width instead (function versions, chosen the same way):
// GCC splits a vector wider than the registers into memory wherever one is
// looked at as another type, which made the AVX2 form of the coverage
// check five times slower than with vectors of its own width.
#define FT_VECTOR_VERSIONS 1
#else
#define FT_WIDE_VECTORS
#endif
