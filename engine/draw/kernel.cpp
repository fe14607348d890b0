// Kernel programs and their CPU executors: rows of groups shared out to the
// engine's worker pool. A row body runs over runs of texel bytes; a texel body
// (the reference executor) runs once per texel through a context that looks
// slots up by name. Like a GPU, texels outside the dispatched groups are never
// written.
#include "platform/kernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/worker_pool.h"
#include "engine/draw/color_bytes.h"
#include "engine/draw/gpu_kernels.h"
#include "engine/scenes/draw_files.h"
#include "platform/render_target.h"
#include "platform/texture.h"

namespace ft {
namespace {

// ------------------------------------------------------------ body registry

// Slots of a row body: up to this many.
constexpr std::size_t kMaxRowSlots = 8;

// A row body's summing twin (registerKernelRowsSummed).
struct SummedTwin {
    std::string slot;
    KernelRowSum sum = nullptr;
    KernelSummingRowBody body = nullptr;
};

struct RowBody {
    std::vector<KernelSlot> slots;
    KernelRowBody body = nullptr;
    SummedTwin twin;  // body null: none
};

// A kernel's body in either form; monostate when none is registered.
using AnyBody = std::variant<std::monostate, KernelBody, RowBody>;

struct BodyRegistry {
    std::mutex mutex;
    std::map<std::string, AnyBody, std::less<>> bodies;
};

BodyRegistry& bodyRegistry() {
    static BodyRegistry registry;
    return registry;
}

// Bodies are never removed, so the pointer stays good for the run.
const AnyBody* findBody(std::string_view name) {
    BodyRegistry& r = bodyRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.bodies.find(name);
    return it == r.bodies.end() ? nullptr : &it->second;
}

void addBody(std::string name, AnyBody body) {
    BodyRegistry& r = bodyRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.bodies.emplace(name, std::move(body)).second) {
        throw std::logic_error("kernel body \"" + name + "\" is registered twice");
    }
}

}  // namespace

bool registerKernelBody(std::string name, KernelBody body) {
    if (name.empty() || !body) {
        throw std::invalid_argument("a kernel body needs a name and a function");
    }
    addBody(std::move(name), std::move(body));
    return true;
}

bool registerKernelRows(std::string name, std::initializer_list<KernelSlot> slots,
                        KernelRowBody body) {
    if (name.empty() || body == nullptr) {
        throw std::invalid_argument("a kernel body needs a name and a function");
    }
    if (slots.size() == 0 || slots.size() > kMaxRowSlots) {
        throw std::invalid_argument("row body \"" + name + "\" needs 1 to " +
                                    std::to_string(kMaxRowSlots) + " slots");
    }
    for (auto a = slots.begin(); a != slots.end(); ++a) {
        for (auto b = std::next(a); b != slots.end(); ++b) {
            if (a->name == b->name) {
                throw std::invalid_argument("row body \"" + name + "\" lists slot \"" + a->name +
                                            "\" twice");
            }
        }
    }
    addBody(std::move(name), RowBody{std::vector<KernelSlot>(slots), body, {}});
    return true;
}

bool registerKernelRowsSummed(std::string name, std::string slot, KernelRowSum sum,
                              KernelSummingRowBody body) {
    if (sum == nullptr || body == nullptr) {
        throw std::invalid_argument("the summing twin of \"" + name +
                                    "\" needs a row sum and a function");
    }
    BodyRegistry& r = bodyRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.bodies.find(name);
    auto* rows = it == r.bodies.end() ? nullptr : std::get_if<RowBody>(&it->second);
    if (rows == nullptr) {
        throw std::logic_error("the summing twin of \"" + name +
                               "\" is registered before its row body");
    }
    const auto written = std::find_if(rows->slots.begin(), rows->slots.end(),
                                      [&](const KernelSlot& s) { return s.name == slot; });
    if (written == rows->slots.end() || !written->written) {
        throw std::invalid_argument("the summing twin of \"" + name + "\" sums slot \"" + slot +
                                    "\", which its row body does not write");
    }
    if (rows->twin.body != nullptr) {
        throw std::logic_error("the summing twin of \"" + name + "\" is registered twice");
    }
    rows->twin = {std::move(slot), sum, body};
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
    // The compute shader's source, for the GPU executor; empty: CPU only.
    std::string glsl;
    std::vector<Binding> bindings;
    // Kept from dispatch to dispatch so a steady frame allocates nothing.
    std::vector<SlotView> views;
    // The block sums of dispatchAndSum, kept for the same reason.
    std::vector<double> blockSums;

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
    auto program = std::make_unique<KernelProgram>();
    for (engine::KernelFileEntry& entry : engine::readKernelFile(file)) {
        auto kernel = std::make_unique<Kernel>();
        kernel->name = std::move(entry.name);
        for (std::size_t i = 0; i < entry.group.size(); ++i) {
            kernel->group[i] = entry.group[i];
        }
        if (entry.glsl) {
            kernel->glsl = std::move(*entry.glsl);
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

namespace {

// Resolves a binding for a dispatch; a texture or target that is gone fails
// here, before any texel is written.
SlotView resolve(Binding& b) {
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
    return view;
}

// What one dispatch covers, in texels: columns [0, columns), group rows of
// `rowsPerItem` rows each, every texel visited `layers` times.
struct Extent {
    long long columns = 0;
    long long rowsPerItem = 0;
    long long items = 0;
    long long layers = 0;
};

// The reference executor: the texel body once per texel and layer.
void runTexels(const KernelBody& body, const std::vector<SlotView>& slots, const std::string& name,
               const Extent& e) {
    engine::WorkerPool::instance().run(e.items, [&](long long item) {
        Context ctx(slots, name);
        const long long y0 = item * e.rowsPerItem;
        const long long y1 = std::min<long long>(y0 + e.rowsPerItem, INT32_MAX);
        for (long long z = 0; z < e.layers; ++z) {
            for (long long y = y0; y < y1; ++y) {
                for (long long x = 0; x < e.columns; ++x) {
                    body(ctx, static_cast<int>(x), static_cast<int>(y));
                }
            }
        }
    });
}

// The slots of a row body, resolved for a dispatch.
struct RowSlots {
    std::size_t count = 0;
    std::array<const std::uint8_t*, kMaxRowSlots> in{};
    std::array<std::uint8_t*, kMaxRowSlots> out{};
    std::array<int, kMaxRowSlots> width{};
    std::array<int, kMaxRowSlots> height{};
};

std::size_t offset(int width, long long x, long long y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           4;
}

// A sum over one slot's texels asked of a dispatch (dispatchAndSum): rows
// in blocks of the group height, each block's rows added in order from 0.0,
// the blocks' sums added in order, wherever and whenever each was worked out.
struct SlotSum {
    KernelRowSum row = nullptr;
    const std::uint8_t* texels = nullptr;
    long long width = 0;
    long long height = 0;
    long long blockRows = 1;
    // One sum per block, kept by the kernel from dispatch to dispatch.
    std::vector<double>* blocks = nullptr;

    long long blockCount() const { return width > 0 ? (height + blockRows - 1) / blockRows : 0; }
    double rowAt(long long y) const {
        return row(texels + offset(static_cast<int>(width), 0, y), static_cast<int>(width));
    }
    double block(long long b) const {
        double sum = 0.0;
        for (long long y = b * blockRows; y < std::min(height, (b + 1) * blockRows); ++y) {
            sum += rowAt(y);
        }
        return sum;
    }
    double total() const {
        double sum = 0.0;
        for (long long b = 0; b < blockCount(); ++b) {
            sum += (*blocks)[static_cast<std::size_t>(b)];
        }
        return sum;
    }
};

// Sums blocks [first, blockCount()) of the slot as it is now, on the pool.
void sumBlocks(const SlotSum& sum, long long first) {
    const long long count = sum.blockCount() - first;
    if (count <= 0) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(count * sum.blockRows * sum.width) * 4;
    engine::WorkerPool& pool = engine::WorkerPool::instance();
    pool.run(
        count,
        [&](long long i) {
            (*sum.blocks)[static_cast<std::size_t>(first + i)] = sum.block(first + i);
        },
        pool.threadsFor(bytes));
}

// One row of a row body's dispatch: the texels every slot covers go to the
// body straight from the slots' bytes; the rest (where some slot ends) go
// through zero-padded copies, and only what lies inside a written slot is
// copied back.
long long coveredColumns(const RowSlots& s, long long y, long long columns) {
    long long covered = columns;
    for (std::size_t i = 0; i < s.count; ++i) {
        covered = std::min<long long>(covered, y < s.height[i] ? s.width[i] : 0);
    }
    return covered;
}

// A row every slot holds whole, through a summing twin: its sum.
double runRowSummed(KernelSummingRowBody twin, const RowSlots& s, long long y, long long columns) {
    std::array<const std::uint8_t*, kMaxRowSlots> in{};
    std::array<std::uint8_t*, kMaxRowSlots> out{};
    for (std::size_t i = 0; i < s.count; ++i) {
        const std::size_t at = offset(s.width[i], 0, y);
        in[i] = s.in[i] + at;
        out[i] = s.out[i] ? s.out[i] + at : nullptr;
    }
    KernelRow row;
    row.y = static_cast<int>(y);
    row.count = static_cast<int>(columns);
    row.inputs = in.data();
    row.outputs = out.data();
    return twin(row);
}

void runRow(KernelRowBody body, const RowSlots& s, long long y, long long columns) {
    const long long covered = coveredColumns(s, y, columns);
    std::array<const std::uint8_t*, kMaxRowSlots> in{};
    std::array<std::uint8_t*, kMaxRowSlots> out{};
    KernelRow row;
    row.y = static_cast<int>(y);
    row.inputs = in.data();
    row.outputs = out.data();
    if (covered > 0) {
        for (std::size_t i = 0; i < s.count; ++i) {
            const std::size_t at = offset(s.width[i], 0, y);
            in[i] = s.in[i] + at;
            out[i] = s.out[i] ? s.out[i] + at : nullptr;
        }
        row.x = 0;
        row.count = static_cast<int>(covered);
        body(row);
    }
    if (covered >= columns) {
        return;
    }
    const long long tail = columns - covered;
    const std::size_t tailBytes = static_cast<std::size_t>(tail) * 4;
    thread_local std::vector<std::uint8_t> padded;
    if (padded.size() < tailBytes * s.count) {
        padded.resize(tailBytes * s.count);
    }
    // The texels of slot i in the tail that lie inside it: [covered, end).
    auto insideEnd = [&](std::size_t i) {
        return y < s.height[i] ? std::clamp<long long>(s.width[i], covered, columns) : covered;
    };
    for (std::size_t i = 0; i < s.count; ++i) {
        std::uint8_t* copy = padded.data() + tailBytes * i;
        const std::size_t inside = static_cast<std::size_t>(insideEnd(i) - covered) * 4;
        if (inside > 0) {
            std::memcpy(copy, s.in[i] + offset(s.width[i], covered, y), inside);
        }
        std::memset(copy + inside, 0, tailBytes - inside);
        in[i] = copy;
        out[i] = s.out[i] ? copy : nullptr;
    }
    row.x = static_cast<int>(covered);
    row.count = static_cast<int>(tail);
    body(row);
    for (std::size_t i = 0; i < s.count; ++i) {
        const std::size_t inside = static_cast<std::size_t>(insideEnd(i) - covered) * 4;
        if (s.out[i] && inside > 0) {
            std::memcpy(s.out[i] + offset(s.width[i], covered, y), out[i], inside);
        }
    }
}

// The bytes a row body's dispatch reads and writes: every slot's texels
// within the dispatched columns and rows, once per layer. Its threads are
// chosen by it: a row body streams its slots.
std::size_t streamedBytes(const RowSlots& s, const Extent& e) {
    std::size_t bytes = 0;
    const long long rows = e.items * e.rowsPerItem;
    for (std::size_t i = 0; i < s.count; ++i) {
        const long long w = std::min<long long>(s.width[i], e.columns);
        const long long h = std::min<long long>(s.height[i], rows);
        bytes += static_cast<std::size_t>(w * h) * 4;
    }
    return bytes * static_cast<std::size_t>(e.layers);
}

// Runs a row body over the dispatch; with `sum`, each of the summed slot's
// rows is added up right after the body has been through it (a row body
// touches only its own row, so the row is final then), or, where the body's
// summing twin sums that slot as `sum` does, by the twin as it writes the
// row, in the same pass.
void runRows(const RowBody& body, const std::vector<SlotView>& views, const std::string& name,
             Extent e, const SlotSum* sum, std::string_view summedSlot) {
    RowSlots s;
    s.count = body.slots.size();
    long long widest = 0;
    long long tallest = 0;
    for (std::size_t i = 0; i < s.count; ++i) {
        const KernelSlot& slot = body.slots[i];
        auto view = std::find_if(views.begin(), views.end(),
                                 [&](const SlotView& v) { return v.name == slot.name; });
        if (view == views.end()) {
            throw std::invalid_argument("kernel \"" + name + "\" uses slot \"" + slot.name +
                                        "\", which has nothing bound");
        }
        if (slot.written && !view->data) {
            throw std::invalid_argument("kernel \"" + name + "\" writes slot \"" + slot.name +
                                        "\", which is bound to a texture (read only)");
        }
        s.in[i] = view->readData;
        s.out[i] = slot.written ? view->data : nullptr;
        s.width[i] = view->width;
        s.height[i] = view->height;
        widest = std::max<long long>(widest, view->width);
        tallest = std::max<long long>(tallest, view->height);
    }
    // Texels beyond every slot read zeros and write nowhere: skip them.
    e.columns = std::min(e.columns, widest);
    e.items = std::min(e.items, (tallest + e.rowsPerItem - 1) / e.rowsPerItem);
    if (e.columns <= 0) {
        if (sum != nullptr) {
            sumBlocks(*sum, 0);
        }
        return;
    }
    // The summed slot's blocks that fall in the dispatched items.
    const long long summedHere = sum == nullptr ? 0 : std::min(e.items, sum->blockCount());
    // The twin writes and sums rows that span the summed slot, once each.
    const KernelSummingRowBody twin =
        sum != nullptr && body.twin.body != nullptr && body.twin.sum == sum->row &&
                body.twin.slot == summedSlot && e.layers == 1 && e.columns == sum->width
            ? body.twin.body
            : nullptr;
    engine::WorkerPool& pool = engine::WorkerPool::instance();
    pool.run(
        e.items,
        [&](long long item) {
            const long long y0 = item * e.rowsPerItem;
            const long long y1 = std::min(y0 + e.rowsPerItem, tallest);
            // A row body sees only its own texels, so taking the layers
            // row by row keeps every texel's visits in their order.
            if (item >= summedHere) {
                for (long long y = y0; y < y1; ++y) {
                    for (long long z = 0; z < e.layers; ++z) {
                        runRow(body.body, s, y, e.columns);
                    }
                }
                return;
            }
            const long long ySum = std::min(y0 + e.rowsPerItem, sum->height);
            double blockSum = 0.0;
            for (long long y = y0; y < std::max(y1, ySum); ++y) {
                if (twin != nullptr && y < y1 && y < ySum &&
                    coveredColumns(s, y, e.columns) == e.columns) {
                    blockSum += runRowSummed(twin, s, y, e.columns);
                    continue;
                }
                for (long long z = 0; y < y1 && z < e.layers; ++z) {
                    runRow(body.body, s, y, e.columns);
                }
                if (y < ySum) {
                    blockSum += sum->rowAt(y);
                }
            }
            (*sum->blocks)[static_cast<std::size_t>(item)] = blockSum;
        },
        pool.threadsFor(streamedBytes(s, e)));
    if (sum != nullptr) {
        sumBlocks(*sum, summedHere);
    }
}

}  // namespace

namespace {
// Hands the dispatch to the running engine's GPU executor; false when it
// runs on the CPU.
bool dispatchOnGpu(const KernelProgram::Kernel& k, int groupsX, int groupsY, int groupsZ) {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (running == nullptr) {
        return false;
    }
    std::vector<engine::GpuSlot> slots;
    slots.reserve(k.bindings.size());
    for (const Binding& b : k.bindings) {
        engine::GpuSlot slot;
        slot.name = b.slot;
        if (b.target.assigned()) {
            slot.target = &b.target.require();
        } else {
            slot.texture = &b.texture.require();
        }
        slots.push_back(slot);
    }
    return engine::dispatchOnGpu(
        *running, engine::GpuDispatch{k.name, k.glsl, groupsX, groupsY, groupsZ, k.group, slots});
}
}  // namespace

namespace {
// A dispatch, and with `slot` the sum over that slot's texels after it.
double run(KernelProgram::Kernel& k, int groupsX, int groupsY, int groupsZ,
           const std::string_view* slot, KernelRowSum rowSum) {
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0) {
        throw std::invalid_argument("kernel \"" + k.name + "\" dispatched with a negative count");
    }
    const bool none = groupsX == 0 || groupsY == 0 || groupsZ == 0;
    if (none && slot == nullptr) {
        return 0.0;
    }
    const AnyBody* body = findBody(k.name);
    if (!none && (body == nullptr || std::holds_alternative<std::monostate>(*body))) {
        throw std::logic_error("kernel \"" + k.name + "\" has no body registered in code");
    }
    k.views.clear();
    for (Binding& b : k.bindings) {
        k.views.push_back(resolve(b));
    }
    SlotSum sum;
    if (slot != nullptr) {
        auto view = std::find_if(k.views.begin(), k.views.end(),
                                 [&](const SlotView& v) { return v.name == *slot; });
        if (view == k.views.end()) {
            throw std::invalid_argument("kernel \"" + k.name + "\" sums slot \"" +
                                        std::string(*slot) + "\", which has nothing bound");
        }
        if (rowSum == nullptr) {
            throw std::invalid_argument("kernel \"" + k.name + "\" sums without a row sum");
        }
        sum.row = rowSum;
        sum.texels = view->readData;
        sum.width = view->width;
        sum.height = view->height;
        sum.blockRows = k.group[1];
        sum.blocks = &k.blockSums;
        k.blockSums.resize(static_cast<std::size_t>(sum.blockCount()));
    }
    // Sums the slot as it is now, when the dispatch could not sum it as it went.
    auto afterwards = [&] {
        if (slot == nullptr) {
            return 0.0;
        }
        sumBlocks(sum, 0);
        return sum.total();
    };
    if (none) {
        return afterwards();
    }
    if (!k.glsl.empty() && dispatchOnGpu(k, groupsX, groupsY, groupsZ)) {
        return afterwards();
    }

    const auto [sx, sy, sz] = k.group;
    // One work item is a row of groups through every layer, so a texel is
    // only ever visited by one thread and its visits keep their order. A
    // body is two-dimensional: each layer of a deeper group, and each group
    // along z, runs it again for the same texels.
    Extent e;
    e.columns = std::min<long long>(static_cast<long long>(groupsX) * sx, INT32_MAX);
    e.rowsPerItem = sy;
    e.items = groupsY;
    e.layers = static_cast<long long>(sz) * groupsZ;
    if (const auto* rows = std::get_if<RowBody>(body)) {
        runRows(*rows, k.views, k.name, e, slot == nullptr ? nullptr : &sum,
                slot == nullptr ? std::string_view() : *slot);
        return slot == nullptr ? 0.0 : sum.total();
    }
    runTexels(std::get<KernelBody>(*body), k.views, k.name, e);
    return afterwards();
}
}  // namespace

void KernelProgram::dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    run(kernelAt(kernels_, kernel, path()), groupsX, groupsY, groupsZ, nullptr, nullptr);
}

double KernelProgram::dispatchAndSum(int kernel, int groupsX, int groupsY, int groupsZ,
                                     std::string_view slot, KernelRowSum rowSum) {
    return run(kernelAt(kernels_, kernel, path()), groupsX, groupsY, groupsZ, &slot, rowSum);
}

}  // namespace ft
