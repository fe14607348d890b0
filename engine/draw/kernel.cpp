// Kernel programs and their reference executor: each kernel's body runs on
// the CPU for every texel of the dispatched groups, rows of groups shared out
// to a pool of worker threads. Like a GPU, texels outside the dispatched
// groups are never written.
#include "platform/kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/draw/color_bytes.h"
#include "platform/render_target.h"
#include "platform/texture.h"

namespace ft {
namespace {

// Larger groups than a GPU would run are refused as likely mistakes.
constexpr int kMaxGroupSide = 1024;

// ------------------------------------------------------------ body registry

struct BodyRegistry {
    std::mutex mutex;
    std::map<std::string, KernelBody, std::less<>> bodies;
};

BodyRegistry& bodyRegistry() {
    static BodyRegistry registry;
    return registry;
}

KernelBody findBody(std::string_view name) {
    BodyRegistry& r = bodyRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.bodies.find(name);
    return it == r.bodies.end() ? KernelBody() : it->second;
}

// -------------------------------------------------------------- worker pool

// Threads that run rows of groups. One dispatch at a time uses the pool (a
// second engine thread waits its turn); the dispatching thread works too.
class WorkerPool {
public:
    WorkerPool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < cores; ++i) {
            threads_.emplace_back([this] { workLoop(); });
        }
    }
    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static WorkerPool& instance() {
        static WorkerPool pool;
        return pool;
    }

    // Runs task(0) .. task(count - 1), each once, spread over the threads.
    // The first exception thrown stops the remaining items and is rethrown.
    void run(long long count, const std::function<void(long long)>& task) {
        if (count <= 0) {
            return;
        }
        if (insideWorker || threads_.empty() || count == 1) {
            for (long long i = 0; i < count; ++i) {
                task(i);
            }
            return;
        }
        std::lock_guard dispatchLock(dispatchMutex_);
        {
            std::lock_guard lock(mutex_);
            task_ = &task;
            count_ = count;
            next_.store(0);
            failed_.store(false);
            error_ = nullptr;
            busy_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        task_ = nullptr;
        if (error_) {
            std::rethrow_exception(error_);
        }
    }

private:
    void workLoop() {
        insideWorker = true;
        std::uint64_t seen = 0;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && task_); });
                if (stopping_) {
                    return;
                }
                seen = generation_;
                ++busy_;
            }
            work();
            {
                std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_all();
        }
    }

    void work() {
        while (!failed_.load(std::memory_order_relaxed)) {
            const long long item = next_.fetch_add(1);
            if (item >= count_) {
                return;
            }
            try {
                (*task_)(item);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_) {
                    error_ = std::current_exception();
                }
                failed_.store(true);
            }
        }
    }

    static thread_local bool insideWorker;

    std::vector<std::thread> threads_;
    std::mutex dispatchMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;
    const std::function<void(long long)>* task_ = nullptr;
    long long count_ = 0;
    std::atomic<long long> next_{0};
    std::atomic<bool> failed_{false};
    int busy_ = 0;
    std::exception_ptr error_;
};

thread_local bool WorkerPool::insideWorker = false;

}  // namespace

bool registerKernelBody(std::string name, KernelBody body) {
    if (name.empty() || !body) {
        throw std::invalid_argument("a kernel body needs a name and a function");
    }
    BodyRegistry& r = bodyRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.bodies.emplace(name, std::move(body)).second) {
        throw std::logic_error("kernel body \"" + name + "\" is registered twice");
    }
    return true;
}

// ------------------------------------------------------------ the program

namespace {

// A slot's binding: a texture (its uploaded copy, read only) or a render
// target (read and write). Refs, so a binding whose target went is caught.
struct Binding {
    std::string slot;
    Ref<Texture> texture;
    Ref<RenderTarget> target;
};

// One slot resolved for a dispatch: where its texels are and whether the
// kernel may write them.
struct SlotView {
    std::string_view name;
    std::uint8_t* data = nullptr;  // null for read-only
    const std::uint8_t* readData = nullptr;
    int width = 0;
    int height = 0;
};

// What the body sees. The texels of several workers' groups share buffers:
// every channel is read and written through a relaxed atomic reference, so
// a body that (wrongly) reads a texel another group writes gets a stale
// value, never undefined behaviour.
class Context final : public KernelContext {
public:
    Context(const std::vector<SlotView>& slots, const std::string& kernel)
        : slots_(slots), kernel_(kernel) {}

    Color read(std::string_view slot, int x, int y) const override {
        const SlotView& s = find(slot);
        if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
            return {};
        }
        const std::size_t i = index(s, x, y);
        auto* p = const_cast<std::uint8_t*>(s.readData);
        auto channel = [&](std::size_t k) {
            return static_cast<float>(
                       std::atomic_ref<std::uint8_t>(p[i + k]).load(std::memory_order_relaxed)) /
                   255.0f;
        };
        return {channel(0), channel(1), channel(2), channel(3)};
    }

    void write(std::string_view slot, int x, int y, Color c) override {
        const SlotView& s = find(slot);
        if (!s.data) {
            throw std::invalid_argument("kernel \"" + kernel_ + "\" writes slot \"" +
                                        std::string(slot) +
                                        "\", which is bound to a texture (read only)");
        }
        if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
            return;
        }
        const std::size_t i = index(s, x, y);
        const std::uint8_t bytes[4] = {engine::channelToByte(c.r), engine::channelToByte(c.g),
                                       engine::channelToByte(c.b), engine::channelToByte(c.a)};
        for (std::size_t k = 0; k < 4; ++k) {
            std::atomic_ref<std::uint8_t>(s.data[i + k]).store(bytes[k], std::memory_order_relaxed);
        }
    }

    int width(std::string_view slot) const override { return find(slot).width; }
    int height(std::string_view slot) const override { return find(slot).height; }

private:
    static std::size_t index(const SlotView& s, int x, int y) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                static_cast<std::size_t>(x)) *
               4;
    }

    const SlotView& find(std::string_view slot) const {
        // Bodies ask for the same few slots over and over: remember the last.
        if (last_ && last_->name == slot) {
            return *last_;
        }
        for (const SlotView& s : slots_) {
            if (s.name == slot) {
                last_ = &s;
                return s;
            }
        }
        throw std::invalid_argument("kernel \"" + kernel_ + "\" uses slot \"" + std::string(slot) +
                                    "\", which has nothing bound");
    }

    const std::vector<SlotView>& slots_;
    const std::string& kernel_;
    mutable const SlotView* last_ = nullptr;
};

}  // namespace

struct KernelProgram::Kernel {
    std::string name;
    std::array<int, 3> group{1, 1, 1};
    std::vector<Binding> bindings;

    Binding& bind(std::string_view slot) {
        for (Binding& b : bindings) {
            if (b.slot == slot) {
                return b;
            }
        }
        return bindings.emplace_back(Binding{std::string(slot), {}, {}});
    }
};

KernelProgram::KernelProgram() = default;
KernelProgram::~KernelProgram() = default;

std::unique_ptr<KernelProgram> KernelProgram::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError("cannot read " + file.string());
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        throw AssetError(file.string() + " is not a JSON object");
    }
    if (!doc.contains("kernels") || !doc["kernels"].is_array()) {
        throw AssetError(file.string() + " needs \"kernels\": a list of {\"name\", \"group\"}");
    }
    auto program = std::make_unique<KernelProgram>();
    for (const nlohmann::json& k : doc["kernels"]) {
        if (!k.is_object() || !k.contains("name") || !k["name"].is_string() ||
            k["name"].get<std::string>().empty()) {
            throw AssetError(file.string() + ": every kernel needs a \"name\"");
        }
        auto kernel = std::make_unique<Kernel>();
        kernel->name = k["name"].get<std::string>();
        for (const auto& other : program->kernels_) {
            if (other->name == kernel->name) {
                throw AssetError(file.string() + ": kernel \"" + kernel->name +
                                 "\" is listed twice");
            }
        }
        if (k.contains("group")) {
            const nlohmann::json& g = k["group"];
            if (!g.is_array() || g.empty() || g.size() > 3) {
                throw AssetError(file.string() + ": kernel \"" + kernel->name +
                                 "\": \"group\" must be [x, y, z]");
            }
            for (std::size_t i = 0; i < g.size(); ++i) {
                if (!g[i].is_number_integer() || g[i].get<long long>() < 1 ||
                    g[i].get<long long>() > kMaxGroupSide) {
                    throw AssetError(file.string() + ": kernel \"" + kernel->name +
                                     "\": group sizes are whole numbers from 1 to " +
                                     std::to_string(kMaxGroupSide));
                }
                kernel->group[i] = g[i].get<int>();
            }
        }
        program->kernels_.push_back(std::move(kernel));
    }
    return program;
}

int KernelProgram::findKernel(std::string_view name) const {
    for (std::size_t i = 0; i < kernels_.size(); ++i) {
        if (kernels_[i]->name == name) {
            return static_cast<int>(i);
        }
    }
    throw std::invalid_argument("kernel program " + path() + " has no kernel \"" +
                                std::string(name) + "\"");
}

namespace {
template <class K>
K& kernelAt(std::vector<std::unique_ptr<K>>& kernels, int index, const std::string& program) {
    if (index < 0 || static_cast<std::size_t>(index) >= kernels.size()) {
        throw std::out_of_range("kernel " + std::to_string(index) + " asked for, but program " +
                                program + " has " + std::to_string(kernels.size()));
    }
    return *kernels[static_cast<std::size_t>(index)];
}
}  // namespace

std::array<int, 3> KernelProgram::groupSize(int kernel) const {
    auto& kernels = const_cast<std::vector<std::unique_ptr<Kernel>>&>(kernels_);
    return kernelAt(kernels, kernel, path()).group;
}

void KernelProgram::setTexture(int kernel, std::string_view slot, Texture& texture) {
    Binding& b = kernelAt(kernels_, kernel, path()).bind(slot);
    b.texture.reset(&texture);
    b.target.reset();
}

void KernelProgram::setTexture(int kernel, std::string_view slot, RenderTarget& target) {
    Binding& b = kernelAt(kernels_, kernel, path()).bind(slot);
    b.target.reset(&target);
    b.texture.reset();
}

void KernelProgram::dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    Kernel& k = kernelAt(kernels_, kernel, path());
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0) {
        throw std::invalid_argument("kernel \"" + k.name + "\" dispatched with a negative count");
    }
    if (groupsX == 0 || groupsY == 0 || groupsZ == 0) {
        return;
    }
    const KernelBody body = findBody(k.name);
    if (!body) {
        throw std::logic_error("kernel \"" + k.name + "\" has no body registered in code");
    }

    // Resolve every binding once; a binding whose texture or target is gone
    // fails here, before any texel is written.
    std::vector<SlotView> slots;
    slots.reserve(k.bindings.size());
    for (Binding& b : k.bindings) {
        SlotView view;
        view.name = b.slot;
        if (b.target.assigned()) {
            RenderTarget& t = b.target.require();
            view.data = t.texels().data();
            view.readData = view.data;
            view.width = t.width();
            view.height = t.height();
        } else {
            const Texture& t = b.texture.require();
            view.readData = t.uploadedBytes().data();
            view.width = t.width();
            view.height = t.height();
        }
        slots.push_back(view);
    }

    const auto [sx, sy, sz] = k.group;
    // One work item is a row of groups through every layer, so a texel is
    // only ever visited by one thread and its visits keep their order.
    const std::function<void(long long)> row = [&](long long item) {
        Context ctx(slots, k.name);
        const long long y0 = item * sy;
        const long long y1 = std::min<long long>(y0 + sy, INT32_MAX);
        const long long x1 = std::min<long long>(static_cast<long long>(groupsX) * sx, INT32_MAX);
        // A body is two-dimensional: each layer of a deeper group, and each
        // group along z, runs it again for the same texels.
        const long long layers = static_cast<long long>(sz) * groupsZ;
        for (long long z = 0; z < layers; ++z) {
            for (long long y = y0; y < y1; ++y) {
                for (long long x = 0; x < x1; ++x) {
                    body(ctx, static_cast<int>(x), static_cast<int>(y));
                }
            }
        }
    };
    const long long rows = groupsY;
    WorkerPool::instance().run(rows, row);
}

}  // namespace ft
