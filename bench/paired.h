// Measuring a path beside its floor in the same run: each iteration times the
// floor and then the path, and the benchmark reports both medians, their
// ratio and the goal the ratio must stay within (counters "floor_ms", "ms",
// "ratio", "goal"). The iteration time is the path's, so Google Benchmark's
// own columns show the path.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ft::bench {

inline double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class Fn>
double secondsOf(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The medians of a floor's and a path's times, their ratio and its goal, as
// every paired benchmark prints them.
inline void reportMedians(benchmark::State& state, const std::vector<double>& floors,
                          const std::vector<double>& paths, double goal) {
    const double f = median(floors);
    const double p = median(paths);
    state.counters["floor_ms"] = f * 1e3;
    state.counters["ms"] = p * 1e3;
    state.counters["ratio"] = f > 0.0 ? p / f : 0.0;
    state.counters["goal"] = goal;
}

// Needs ->UseManualTime() on the benchmark.
template <class Floor, class Path>
void measurePaired(benchmark::State& state, double goal, Floor&& floor, Path&& path) {
    std::vector<double> floors;
    std::vector<double> paths;
    for (auto _ : state) {
        floors.push_back(secondsOf(floor));
        paths.push_back(secondsOf(path));
        state.SetIterationTime(paths.back());
    }
    reportMedians(state, floors, paths, goal);
}

}  // namespace ft::bench
