// Lookups of a cached asset on the main thread while a background scene load
// is in the middle of decoding a file, against the same lookups with nothing
// else running (the floor, measured in the same iteration). A decode holds
// no lock, so the ratio stays near 1 however long the decode takes.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/paired.h"
#include "engine/core/asset_cache.h"

namespace {

namespace fs = std::filesystem;

struct Blob : ft::Asset {};

void BM_CachedLookupDuringBackgroundDecode(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("ft-bench-cache-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "cached.txt") << "cached";
    std::ofstream(dir / "slow.txt") << "slow";

    // The slow file's decode stays busy until the lookups are done.
    std::atomic<bool> decoding{false};
    std::atomic<bool> lookupsDone{false};
    const ft::AssetKind kind{"Blob", std::type_index(typeid(Blob)),
                             [&](const fs::path& file) -> std::unique_ptr<ft::Asset> {
                                 if (file.filename() == "slow.txt") {
                                     decoding = true;
                                     while (!lookupsDone) {
                                         std::this_thread::yield();
                                     }
                                 }
                                 return std::make_unique<Blob>();
                             }};
    ft::engine::AssetCache cache(dir, 0);
    const ft::Ref<ft::Asset> cached(&cache.load(kind, "cached.txt"));
    constexpr int kLookups = 2000;
    auto lookups = [&] {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(&cache.load(kind, "cached.txt"));
        }
    };

    std::vector<double> floors;
    std::vector<double> paths;
    for (auto _ : state) {
        floors.push_back(ft::bench::secondsOf(lookups));
        decoding = false;
        lookupsDone = false;
        std::thread background([&] { cache.load(kind, "slow.txt"); });
        while (!decoding) {
            std::this_thread::yield();
        }
        paths.push_back(ft::bench::secondsOf(lookups));
        lookupsDone = true;
        background.join();
        state.SetIterationTime(paths.back());
        // Uncached again for the next iteration.
        cache.releaseUnused();
        cache.releaseUnused();
    }
    ft::bench::reportMedians(state, floors, paths, 1.5);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_CachedLookupDuringBackgroundDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
