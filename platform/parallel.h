// Spreading a job over the cores: the calling thread and the engine's worker
// threads take its items until none are left.
#pragma once

#include <cstddef>
#include <functional>

namespace ft {

// Runs body(0) .. body(items - 1), each exactly once, possibly at the same
// time and in any order, and returns when all have run. `work` is the job's
// size as the bytes it streams (a job that computes more per byte counts
// more); the number of threads is chosen from it, so a small job runs on
// few. A job started from inside another runs on its thread alone. The first
// exception a body throws stops the items not yet started and is rethrown.
void parallelFor(long long items, std::size_t work, const std::function<void(long long)>& body);

}  // namespace ft
