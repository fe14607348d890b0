// Textures (RGBA8 texels, a CPU copy and an uploaded copy) and sprites
// (a rectangle of a texture with a pivot), read from image files and
// ".sprite.json" files.
#include "platform/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/freed_off_thread.h"
#include "engine/core/names.h"
#include "engine/core/scene_file.h"
#include "engine/core/worker_pool.h"
#include "engine/draw/color_bytes.h"
#include "engine/draw/png_file.h"
#include "engine/scenes/draw_files.h"
#include "platform/scene.h"

namespace ft {
namespace {

namespace fs = std::filesystem;

// Textures larger than this on a side are refused rather than allocated.
constexpr int kMaxTextureSide = 16384;

// Lets a unique_ptr release SDL surfaces, so each early throw in the picture loader still frees
// what was loaded before it.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// weakly_canonical resolves links in the part of the path that exists and tidies the rest
// lexically, so a file that does not exist still gets a comparable path. On a file system error
// the path is only tidied, and may stay relative.
fs::path normalised(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : abs;
}

// Where `file` lies in the running engine's content folder: that folder and
// the file's path inside it, or nothing when no engine runs or the file lies
// elsewhere. Loader threads of background loads see the same engine.
struct ContentPlace {
    // Null means "not in the content folder"; the other two fields are then empty, which
    // Sprite::loadFile relies on when it tests contentDir.
    engine::Engine* engine = nullptr;
    fs::path contentDir;
    std::string path;
};

ContentPlace placeInContent(const fs::path& file) {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (running == nullptr) {
        return {};
    }
    // Both paths go through normalised() because lexically_relative compares path elements only: a
    // link or a relative spelling on one side would make an inside file look like an outside one.
    const fs::path contentDir = normalised(running->config().contentDir);
    const fs::path rel = normalised(file).lexically_relative(contentDir);
    // With content in /game/content, /game/saves/a.png comes out as ../saves/a.png and is outside.
    // The whole first element is compared, so a folder whose name merely begins with two dots
    // still counts as inside.
    if (rel.empty() || *rel.begin() == "..") {
        return {};
    }
    // generic_string gives forward slashes on every platform, so the same file always has the same
    // path as its asset cache key.
    return {running, contentDir, rel.generic_string()};
}

}  // namespace

// ---------------------------------------------------------------- Texture

namespace {

// Shared by the constructors, which may run on loader threads, hence atomic. fetch_add returns the
// old value, so the first texture gets serial 1 and 0 stands for no texture.
std::atomic<std::uint64_t> lastSerial{0};

// Zero is allowed on either side: loadFile starts a PNG's texture as 0x0 and fills in the size
// after decoding.
void checkSize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        throw std::invalid_argument("texture size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is out of range (0.." +
                                    std::to_string(kMaxTextureSide) + " per side)");
    }
}

// The sides are checked before they are multiplied, so the largest result is 16384 * 16384 * 4 =
// 1,073,741,824 bytes, which cannot overflow even a 32-bit size_t.
std::size_t bytesOf(int width, int height) {
    checkSize(width, height);
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(width),
      height_(height),
      uploaded_(bytesOf(width, height), 0),
      serial_(lastSerial.fetch_add(1) + 1) {
    engine::countMadeBytes(uploaded_.size());
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), serial_(lastSerial.fetch_add(1) + 1) {
    // bytesOf also refuses an out-of-range size, before any comparison. A 2x3 texture needs
    // exactly 24 bytes; the indexing in the other methods counts on this length.
    if (rgba.size() != bytesOf(width, height)) {
        throw std::invalid_argument("a " + std::to_string(width) + "x" + std::to_string(height) +
                                    " texture takes " + std::to_string(bytesOf(width, height)) +
                                    " bytes, not " + std::to_string(rgba.size()));
    }
    uploaded_ = std::move(rgba);
}

// Copy on write: each method that edits texels calls this first, and cpu_ is filled only then.
// keepBytes() has to come before the copy, because uploaded_ may have been let go and would give
// an empty CPU copy.
void Texture::ownCpuCopy() {
    keepBytes();
    if (cpuShared_) {
        cpu_ = uploaded_;
        cpuShared_ = false;
    }
}

// A big picture's two copies of its pixels are freed on the freeing thread:
// given back on the main thread they cost the frame that unloads the picture
// several milliseconds. The driver's copy is the renderer's, let go there.
Texture::~Texture() {
    engine::freeOffThread(cpu_);
    engine::freeOffThread(uploaded_);
}

namespace {

// A picture file is read whole, with a bound far above any shipped one.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

// The size a BMP file's header gives (BITMAPINFOHEADER and later ones),
// refused beyond the same bounds as a PNG's.
engine::PictureSize bmpSize(std::string_view bytes, const std::string& name) {
    // char may be signed; without the cast a byte of 0x80 or more would be sign-extended and spoil
    // the upper bits when the bytes are joined.
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const auto le32 = [&](std::size_t i) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(at(i)) |
                                         (static_cast<std::uint32_t>(at(i + 1)) << 8) |
                                         (static_cast<std::uint32_t>(at(i + 2)) << 16) |
                                         (static_cast<std::uint32_t>(at(i + 3)) << 24));
    };
    // The last field read is the height at offset 22, four bytes long, hence 26. The length test
    // comes first so that le32(14) does not read past the end of a short file.
    if (bytes.size() < 26 || le32(14) < 40) {
        throw AssetError("picture " + engine::excerptPath(name) + " has no BMP header");
    }
    const long long width = le32(18);
    // A negative height marks a BMP stored top row first. It is widened before the absolute value
    // is taken, since that of the smallest 32-bit integer does not fit in 32 bits.
    const long long height = std::llabs(static_cast<long long>(le32(22)));
    if (width <= 0 || height <= 0 || width > engine::kMaxPictureSide ||
        height > engine::kMaxPictureSide || width * height > engine::kMaxPicturePixels) {
        throw AssetError("picture " + engine::excerptPath(name) + " claims " +
                         std::to_string(width) + " x " + std::to_string(height) +
                         " pixels: pictures are at most " +
                         std::to_string(engine::kMaxPictureSide) + " a side and " +
                         std::to_string(engine::kMaxPicturePixels) + " pixels");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

// Every picture's size is read from its header before anything is decoded.
// PNG files are decoded by libpng here; BMP files (tests and tools write
// them) by SDL_image once their header has passed.
std::unique_ptr<Texture> Texture::loadFile(const fs::path& file) {
    std::string bytes;
    try {
        bytes = engine::readBoundedFile(file, kMaxPictureFileBytes);
    } catch (const engine::FileError& e) {
        // File errors become AssetError, the type that the other picture failures here use, so a
        // caller can handle them alike.
        throw AssetError("cannot read picture " + engine::excerptPath(file.string()) + ": " +
                         e.what());
    }
    if (engine::isPng(bytes)) {
        // The decoder fills uploaded_ directly, which saves a second buffer; the size is set only
        // after decoding succeeds, and a throw destroys the half-built texture.
        auto texture = std::make_unique<Texture>(0, 0);
        const engine::PictureSize size =
            engine::decodePng(bytes, file.string(), texture->uploaded_);
        texture->width_ = size.width;
        texture->height_ = size.height;
        // The encoded file is kept so that decodeAgain() can restore the pixels later. BMP
        // textures leave encoded_ empty, so letGoBytes() never drops their pixels.
        texture->encoded_ = std::move(bytes);
        texture->name_ = file.string();
        if (engine::buildingAhead()) {
            // Decoded in full, so a damaged file is refused here as ever,
            // then let go: the scene may never be shown.
            engine::freeOffThread(texture->uploaded_);
            // Swapping with an empty temporary leaves the vector without storage, whereas clear()
            // would keep its capacity.
            std::vector<std::uint8_t>().swap(texture->uploaded_);
            // letGo_ says the pixels are missing, and leftForTake_ that finish() is expected to
            // bring them back. A reader that comes earlier restores them through keepBytes() or
            // bytesToDraw().
            texture->letGo_ = true;
            texture->leftForTake_ = true;
        }
        return texture;
    }
    // compare() clamps to the string's length, so an empty or one-byte file fails this test
    // instead of being read past its end.
    if (bytes.compare(0, 2, "BM") != 0) {
        throw AssetError("picture " + engine::excerptPath(file.string()) +
                         " is neither a PNG nor a BMP file");
    }
    // Called for its throw alone: it must run before SDL_image allocates a surface from the size
    // in the header.
    bmpSize(bytes, file.string());
    // SDL reads from `bytes` without copying it, so the string must outlive the decoding. The cast
    // to int fits because the file is at most 64 MiB.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close `source` whether or not it succeeds, so closing it here as
    // well would free it twice.
    SurfacePtr loaded(source != nullptr ? IMG_Load_RW(source, 1) : nullptr);
    if (!loaded) {
        throw AssetError("cannot read picture " + engine::excerptPath(file.string()) + ": " +
                         IMG_GetError());
    }
    // RGBA32 is R, G, B, A in memory on every byte order.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        throw AssetError("cannot convert picture " + engine::excerptPath(file.string()) + ": " +
                         SDL_GetError());
    }
    auto texture = std::make_unique<Texture>(rgba->w, rgba->h);
    // The surface's pitch may include padding after each row, while the texture's rows are packed;
    // hence the row-by-row copy of rowBytes only.
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    if (SDL_MUSTLOCK(rgba.get())) {
        SDL_LockSurface(rgba.get());
    }
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // Image files store the top row first; texture row 0 is the bottom one.
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are flipped: in a picture 4 rows high, texture row 0 comes from surface row 3 and
        // texture row 3 from surface row 0.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(rgba->h - 1 - y) *
                                               static_cast<std::size_t>(rgba->pitch);
        std::copy(src, src + rowBytes,
                  texture->uploaded_.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    }
    if (SDL_MUSTLOCK(rgba.get())) {
        SDL_UnlockSurface(rgba.get());
    }
    return texture;
}

// The scene owns the texture; the returned Ref only points to it.
Ref<Texture> Texture::create(Scene& owner, int width, int height) {
    return Ref<Texture>(owner.own(std::make_unique<Texture>(width, height)));
}

// While the copies are shared this is the uploaded vector itself. The first edit gives the CPU
// side a vector of its own, so a reference taken before it no longer shows the CPU texels; ask
// again after editing.
const std::vector<std::uint8_t>& Texture::cpuBytes() const {
    keepBytes();
    return cpuShared_ ? uploaded_ : cpu_;
}

const std::vector<std::uint8_t>& Texture::uploadedBytes() const {
    keepBytes();
    return uploaded_;
}

// Restores let-go pixels and pins them: readBack_ is never cleared here, so letGoBytes() does
// nothing from then on. The release store pairs with the acquire load, so a thread that skips the
// lock also sees the decoded bytes. If decoding throws, readBack_ stays false and the next call
// tries again.
void Texture::keepBytes() const {
    if (readBack_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard lock(bytesLock_);
    if (letGo_) {
        decodeAgain();
    }
    readBack_.store(true, std::memory_order_release);
}

// Unlike keepBytes() this leaves readBack_ alone, so reading the pixels for drawing does not stop
// them from being let go afterwards. The reference is good only until letGoBytes() empties the
// vector.
const std::vector<std::uint8_t>& Texture::bytesToDraw() const {
    if (!readBack_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(bytesLock_);
        if (letGo_) {
            decodeAgain();
        }
    }
    return uploaded_;
}

// Drops the pixels only if decoding the kept file would give the same ones back. Ruled out are a
// CPU copy of its own, a version moved on by apply() or an exchange, and rows marked but not yet
// applied.
void Texture::letGoBytes() {
    if (encoded_.empty() || readBack_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard lock(bytesLock_);
    // readBack_ is tested again because keepBytes() may have finished between the first test and
    // the lock. Relaxed order is enough here, as the mutex already orders the two threads.
    if (letGo_ || readBack_.load(std::memory_order_relaxed) || !cpuShared_ || version_ != 1 ||
        dirtyLow_ < dirtyHigh_) {
        return;
    }
    engine::freeOffThread(uploaded_);
    std::vector<std::uint8_t>().swap(uploaded_);
    letGo_ = true;
}

bool Texture::bytesLetGo() const {
    const std::lock_guard lock(bytesLock_);
    return letGo_;
}

bool Texture::unfinished() const {
    const std::lock_guard lock(bytesLock_);
    return leftForTake_;
}

// Decodes only what a load ahead of time left undone. Pixels dropped by letGoBytes() have
// leftForTake_ false and stay dropped until something reads them.
void Texture::finish() {
    const std::lock_guard lock(bytesLock_);
    if (letGo_ && leftForTake_) {
        decodeAgain();
    }
    leftForTake_ = false;
}

// The same file's bytes decode to the same picture; one that no longer
// would (memory ran out) is an AssetError, as at its first read.
void Texture::decodeAgain() const {
    // The callers hold bytesLock_, so two threads cannot decode into uploaded_ at once.
    const engine::PictureSize size = engine::decodePng(encoded_, name_, uploaded_);
    if (size.width != width_ || size.height != height_) {
        throw AssetError("picture " + engine::excerptPath(name_) + " decoded to another size");
    }
    // Cleared only after decoding and the size check succeed: after a throw the texture still
    // counts as let go, and the next reader decodes again instead of using partial pixels.
    letGo_ = false;
    leftForTake_ = false;
}

std::vector<Color> Texture::getPixels() const {
    std::vector<Color> out;
    getPixels(out);
    return out;
}

// Resizes the caller's vector, so passing the same one each time reuses its storage. Reading goes
// through cpuBytes() and therefore pins the pixels.
void Texture::getPixels(std::vector<Color>& out) const {
    const std::vector<std::uint8_t>& cpu = cpuBytes();
    out.resize(cpu.size() / 4);
    const std::uint8_t* in = cpu.data();
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = {engine::byteToChannel(in[i * 4]), engine::byteToChannel(in[i * 4 + 1]),
                  engine::byteToChannel(in[i * 4 + 2]), engine::byteToChannel(in[i * 4 + 3])};
    }
}

namespace {

// Converts `count` colours into RGBA8 bytes over the old ones; true when any
// byte changed. The conversion goes through a row of this thread's own, so
// the loop stays simple enough to become vector code.
bool convertRow(const Color* from, std::uint8_t* to, std::size_t count) {
    // Grows to the widest row this thread has converted and is then reused, so most calls allocate
    // nothing.
    thread_local std::vector<std::uint8_t> row;
    if (row.size() < count * 4) {
        row.resize(count * 4);
    }
    std::uint8_t* out = row.data();
    for (std::size_t i = 0; i < count; ++i) {
        out[i * 4] = engine::channelToByte(from[i].r);
        out[i * 4 + 1] = engine::channelToByte(from[i].g);
        out[i * 4 + 2] = engine::channelToByte(from[i].b);
        out[i * 4 + 3] = engine::channelToByte(from[i].a);
    }
    // Comparing after conversion means that a colour difference too small to change a byte does
    // not count as a change, and setPixels need not mark the row.
    if (std::memcmp(out, to, count * 4) == 0) {
        return false;
    }
    std::memcpy(to, out, count * 4);
    return true;
}

constexpr int kRowsPerItem = 16;

}  // namespace

void Texture::setPixels(const std::vector<Color>& pixels) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (pixels.size() != count) {
        throw std::invalid_argument("setPixels on a " + std::to_string(width_) + "x" +
                                    std::to_string(height_) + " texture needs " +
                                    std::to_string(count) + " colours, got " +
                                    std::to_string(pixels.size()));
    }
    // Done before the workers start, so that cpu_ already has its full size and they only write
    // into it, each to its own rows.
    ownCpuCopy();
    const std::size_t w = static_cast<std::size_t>(width_);
    std::mutex merge;
    // An empty range, turned inside out so that the first min and max take over whatever an item
    // reports. If no row changed, low stays at or above high and nothing is marked.
    int low = height_;
    int high = 0;
    // Rounded up: 100 rows give (100 + 15) / 16 = 7 items, the last of which covers rows 96 to 99.
    const long long items = (height_ + kRowsPerItem - 1) / kRowsPerItem;
    // Threads by what the conversion streams: the colours read, the bytes
    // compared and written.
    engine::WorkerPool& pool = engine::WorkerPool::instance();
    pool.run(
        items,
        [&](long long item) {
            const int first = static_cast<int>(item) * kRowsPerItem;
            const int last = std::min(height_, first + kRowsPerItem);
            // Each item gathers its own range first and takes the lock at most once, not once a
            // row.
            int changedLow = last;
            int changedHigh = first;
            for (int y = first; y < last; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * w;
                if (convertRow(pixels.data() + at, cpu_.data() + at * 4, w)) {
                    changedLow = std::min(changedLow, y);
                    changedHigh = y + 1;
                }
            }
            if (changedLow < changedHigh) {
                std::lock_guard lock(merge);
                low = std::min(low, changedLow);
                high = std::max(high, changedHigh);
            }
        },
        pool.threadsFor(count * (sizeof(Color) + 4)));
    if (low < high) {
        markRowsChanged(low, high);
    }
}

void Texture::setRows(int firstRow, int rowCount, const std::uint8_t* rgba) {
    // Comparing with height_ - firstRow avoids the sum firstRow + rowCount, which could overflow
    // an int. A firstRow beyond the height makes the difference negative, so even a rowCount of 0
    // is refused there.
    if (firstRow < 0 || rowCount < 0 || rowCount > height_ - firstRow) {
        throw std::out_of_range("rows " + std::to_string(firstRow) + " to " +
                                std::to_string(static_cast<long long>(firstRow) + rowCount) +
                                " are outside the " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " texture");
    }
    ownCpuCopy();
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // Starts as an empty range, which markRowsChanged ignores if no row differs. For rows 4 to 6
    // with only row 5 changed, it ends as low 5, high 6.
    int low = firstRow + rowCount;
    int high = firstRow;
    for (int i = 0; i < rowCount; ++i) {
        // The source rows must be packed: rowCount * width * 4 bytes, without padding.
        const std::uint8_t* from = rgba + static_cast<std::size_t>(i) * rowBytes;
        std::uint8_t* to = cpu_.data() + static_cast<std::size_t>(firstRow + i) * rowBytes;
        if (std::memcmp(from, to, rowBytes) != 0) {
            std::memcpy(to, from, rowBytes);
            low = std::min(low, firstRow + i);
            high = firstRow + i + 1;
        }
    }
    markRowsChanged(low, high);
}

namespace {
// Both coordinates are checked separately because x == width would otherwise quietly address the
// first texel of the next row.
void checkTexel(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("texel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(width) + "x" +
                                std::to_string(height) + " texture");
    }
}
}  // namespace

Color Texture::getPixel(int x, int y) const {
    checkTexel(x, y, width_, height_);
    // In a texture 4 wide, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    const std::vector<std::uint8_t>& cpu = cpuBytes();
    return {engine::byteToChannel(cpu[i]), engine::byteToChannel(cpu[i + 1]),
            engine::byteToChannel(cpu[i + 2]), engine::byteToChannel(cpu[i + 3])};
}

// Changes the CPU copy only; the drawn copy follows at apply(). The row is marked even if the
// colour is the same as before, unlike in setPixels and setRows.
void Texture::setPixel(int x, int y, Color c) {
    checkTexel(x, y, width_, height_);
    ownCpuCopy();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4;
    cpu_[i] = engine::channelToByte(c.r);
    cpu_[i + 1] = engine::channelToByte(c.g);
    cpu_[i + 2] = engine::channelToByte(c.b);
    cpu_[i + 3] = engine::channelToByte(c.a);
    markRowsChanged(y, y + 1);
}

// Keeps a single half-open span, low included and high not. Marking row 2 and then row 90 gives 2
// to 91, so apply() also copies the untouched rows between them.
void Texture::markRowsChanged(int low, int high) {
    low = std::max(low, 0);
    high = std::min(high, height_);
    if (low >= high) {
        return;
    }
    // With nothing pending the span is 0 to 0; taking the minimum with that would stretch every
    // new span down to row 0, so it is replaced instead.
    if (dirtyLow_ >= dirtyHigh_) {
        dirtyLow_ = low;
        dirtyHigh_ = high;
    } else {
        dirtyLow_ = std::min(dirtyLow_, low);
        dirtyHigh_ = std::max(dirtyHigh_, high);
    }
}

// Publishes the pending edits: copies the marked rows to the drawn copy, then raises the version
// and records the span for changedRowsSince().
void Texture::apply() {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // A shared CPU copy is the uploaded one: nothing to copy.
    if (dirtyLow_ < dirtyHigh_ && !cpuShared_) {
        const auto from =
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(dirtyLow_) * rowBytes);
        const auto to =
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(dirtyHigh_) * rowBytes);
        std::copy(cpu_.begin() + from, cpu_.begin() + to, uploaded_.begin() + from);
    }
    ++version_;
    // The records form a ring indexed by version, each storing its version so that a reader can
    // tell an overwritten slot. An apply() without marked rows still raises the version and
    // records an empty span.
    changes_[version_ % changes_.size()] = {version_, dirtyLow_, std::max(dirtyLow_, dirtyHigh_)};
    dirtyLow_ = dirtyHigh_ = 0;
}

void Texture::exchangeBytes(std::vector<std::uint8_t>& cpu, std::vector<std::uint8_t>& uploaded) {
    // Gives cpu_ a full-sized vector of its own, so that the size check and the swap also work for
    // a texture whose copies were shared or let go.
    ownCpuCopy();
    if (cpu.size() != cpu_.size() || uploaded.size() != uploaded_.size()) {
        throw std::invalid_argument(
            "exchangeBytes: a " + std::to_string(width_) + "x" + std::to_string(height_) +
            " texture takes " + std::to_string(cpu_.size()) + " bytes a copy, not " +
            std::to_string(cpu.size()) + " and " + std::to_string(uploaded.size()));
    }
    // The caller gets the old bytes back in its vectors. The two copies are not compared or copied
    // here, so the caller must pass ones that match; otherwise reads and drawing disagree.
    cpu_.swap(cpu);
    uploaded_.swap(uploaded);
    markRowsChanged(0, height_);
    ++version_;
    changes_[version_ % changes_.size()] = {version_, dirtyLow_, dirtyHigh_};
    dirtyLow_ = dirtyHigh_ = 0;
}

namespace {

// The drawn copy of a width x height texture is RGBA8: refuses any other size.
void requireDrawnSize(const char* what, int width, int height, std::size_t size) {
    const std::size_t wanted =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (size != wanted) {
        throw std::invalid_argument(std::string(what) + ": a " + std::to_string(width) + "x" +
                                    std::to_string(height) + " texture takes " +
                                    std::to_string(wanted) + " bytes, not " + std::to_string(size));
    }
}

}  // namespace

void Texture::exchangeDrawnBytes(std::vector<std::uint8_t>& bytes) {
    // Restores let-go pixels first: otherwise the caller would receive an empty vector, and a
    // later decodeAgain() would overwrite the new bytes with the file's picture.
    keepBytes();
    requireDrawnSize("exchangeDrawnBytes", width_, height_, bytes.size());
    uploaded_.swap(bytes);
    drawnBytesChanged();
}

void Texture::setDrawnBytes(const std::vector<std::uint8_t>& bytes) {
    keepBytes();
    requireDrawnSize("setDrawnBytes", width_, height_, bytes.size());
    std::copy(bytes.begin(), bytes.end(), uploaded_.begin());
    drawnBytesChanged();
}

// Makes the drawn copy the only one: the CPU copy is dropped and edits not yet applied are lost
// with it, so their marked rows are cleared too. The whole height is recorded as changed.
void Texture::drawnBytesChanged() {
    if (!cpuShared_) {
        engine::freeOffThread(cpu_);
        std::vector<std::uint8_t>().swap(cpu_);
        cpuShared_ = true;
    }
    dirtyLow_ = dirtyHigh_ = 0;
    ++version_;
    changes_[version_ % changes_.size()] = {version_, 0, height_};
}

// True with low and high giving the joined span of rows changed after version `since`, or low ==
// high when nothing changed. False means the records no longer reach back that far, so the caller
// has to treat the whole texture as changed.
bool Texture::changedRowsSince(std::uint64_t since, int& low, int& high) const {
    low = high = 0;
    if (since >= version_) {
        return true;
    }
    if (version_ - since > changes_.size()) {
        return false;
    }
    // With `since` 8 and version 10 this joins the records of versions 9 and 10; spans 2 to 4 and
    // 7 to 9 give 2 to 9.
    for (std::uint64_t v = since + 1; v <= version_; ++v) {
        const Change& c = changes_[v % changes_.size()];
        if (c.version != v) {
            return false;
        }
        // An empty span is skipped, since its low end would otherwise pull the result towards row
        // 0.
        if (c.low >= c.high) {
            continue;
        }
        if (low >= high) {
            low = c.low;
            high = c.high;
        } else {
            low = std::min(low, c.low);
            high = std::max(high, c.high);
        }
    }
    return true;
}

// ---------------------------------------------------------------- Sprite

Sprite::Sprite(Ref<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    // Written as a negated comparison so that NaN is refused too; `pixelsPerUnit <= 0` would let
    // it pass.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        throw std::invalid_argument("a sprite needs a positive pixelsPerUnit, got " +
                                    std::to_string(pixelsPerUnit));
    }
    if (!(rect.width >= 0.0f) || !(rect.height >= 0.0f) || !std::isfinite(rect.x) ||
        !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height)) {
        throw std::invalid_argument("a sprite rectangle needs a finite, non-negative size");
    }
    // Without a texture the rectangle is not held against any size. With one, it may touch the
    // right and top edges but not cross them.
    if (const Texture* t = texture_.get()) {
        if (rect.x < 0.0f || rect.y < 0.0f ||
            rect.x + rect.width > static_cast<float>(t->width()) ||
            rect.y + rect.height > static_cast<float>(t->height())) {
            throw std::invalid_argument("sprite rectangle (" + std::to_string(rect.x) + ", " +
                                        std::to_string(rect.y) + ", " + std::to_string(rect.width) +
                                        ", " + std::to_string(rect.height) + ") does not fit its " +
                                        std::to_string(t->width()) + "x" +
                                        std::to_string(t->height()) + " texture");
        }
    }
}

Ref<Sprite> Sprite::create(Scene& owner, Ref<Texture> texture, Rect rect, Vec2 pivot,
                           float pixelsPerUnit) {
    return Ref<Sprite>(
        owner.own(std::make_unique<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit)));
}

Vec2 Sprite::boundsExtents() const {
    // Half the size in units: 200 texels at 100 per unit are 2 units wide, so the extent is 1.
    return {rect_.width / pixelsPerUnit_ * 0.5f, rect_.height / pixelsPerUnit_ * 0.5f};
}

namespace {

// The texture of an image file: the shared one of the engine's asset cache
// when the file lies in a running engine's content folder, otherwise one
// read for the caller alone (`own` receives it).
Ref<Texture> textureFor(const fs::path& file, std::unique_ptr<Texture>& own) {
    const ContentPlace place = placeInContent(file);
    if (place.engine != nullptr) {
        return Ref<Texture>(static_cast<Texture*>(
            &place.engine->assets().load(assetKindOf<Texture>(), place.path)));
    }
    // The Ref does not own the texture, so the caller must keep `own` alive as long as the Ref is
    // used. When the cache supplies the texture, `own` stays null.
    own = Texture::loadFile(file);
    return Ref<Texture>(own.get());
}

bool endsWith(const std::string& text, std::string_view suffix) {
    // The length test comes first, because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::unique_ptr<Sprite> Sprite::loadFile(const fs::path& file) {
    const std::string name = file.filename().string();
    if (!endsWith(name, ".sprite.json")) {
        std::unique_ptr<Texture> own;
        Ref<Texture> texture = textureFor(file, own);
        const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                         static_cast<float>(texture->height())};
        auto sprite = std::make_unique<Sprite>(texture, whole, Vec2{0.5f, 0.5f}, 100.0f);
        // Null when the asset cache holds the texture; otherwise the sprite keeps the texture it
        // points to alive.
        sprite->ownTexture_ = std::move(own);
        return sprite;
    }

    const engine::SpriteFile doc = engine::readSpriteFile(file);
    // The texture is named like every asset, by its path under content/.
    const std::string& texturePath = doc.texture;
    fs::path contentDir = placeInContent(file).contentDir;
    if (contentDir.empty()) {
        // No engine is reading this folder: the content folder is the
        // ancestor of the sprite file that holds the named texture.
        for (fs::path dir = normalised(file).parent_path(); !dir.empty(); dir = dir.parent_path()) {
            std::error_code ec;
            if (fs::is_regular_file(dir / texturePath, ec)) {
                contentDir = dir;
                break;
            }
            // The parent of a root path is the root itself, so without this test the loop would
            // never end.
            if (dir == dir.root_path()) {
                break;
            }
        }
    }
    // Stays empty when no content folder was found, and the message below then uses its own
    // wording.
    std::string why;
    auto textureFile =
        contentDir.empty() ? std::nullopt : engine::assetFile(contentDir, texturePath, &why);
    if (!textureFile) {
        throw AssetError(engine::excerptPath(file.string()) + ": texture \"" +
                         engine::excerpt(texturePath) + "\" " +
                         (why.empty() ? "is not in the content folder" : why));
    }
    std::unique_ptr<Texture> own;
    Ref<Texture> texture = textureFor(*textureFile, own);

    // Fields absent from the file keep the values a plain image gets: the whole texture, a centred
    // pivot and 100 pixels per unit.
    Rect rect{0.0f, 0.0f, static_cast<float>(texture->width()),
              static_cast<float>(texture->height())};
    if (auto r = doc.rect()) {
        rect = *r;
    }
    Vec2 pivot{0.5f, 0.5f};
    if (auto p = doc.pivot()) {
        pivot = *p;
    }
    float pixelsPerUnit = 100.0f;
    if (auto ppu = doc.pixelsPerUnit()) {
        pixelsPerUnit = *ppu;
    }
    std::unique_ptr<Sprite> sprite;
    // The constructor checks the rectangle and scale that came from the file; its error is
    // rethrown as an AssetError that names the file.
    try {
        sprite = std::make_unique<Sprite>(texture, rect, pivot, pixelsPerUnit);
    } catch (const std::invalid_argument& e) {
        throw AssetError(engine::excerptPath(file.string()) + ": " + e.what());
    }
    sprite->ownTexture_ = std::move(own);
    return sprite;
}

}  // namespace ft
