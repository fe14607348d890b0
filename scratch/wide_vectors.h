// Loops over texels with one version for each vector width: AVX-512 (64
// bytes), AVX2 (32) and the plain x86-64 the program is built for (16),
// chosen once when the program loads (function versions: one definition for
// each `target`, see scratch/exact_roots.h's Lanes). Each version has
// vectors of its registers' width: GCC splits a vector wider than the
// registers into memory wherever one is looked at as another type, which
// made the AVX2 form of the coverage check five times slower. Left out of
// sanitizer builds, whose run-time is not ready that early, and off x86-64:
// there only the 16-byte form is built (FT_VECTOR_VERSIONS undefined).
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
#define FT_VECTOR_VERSIONS 1
#endif
