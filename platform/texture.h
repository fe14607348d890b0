// Textures and sprites.
//
// A texture holds RGBA8 texels twice: the CPU copy that getPixels/setPixels
// read and write, and the uploaded copy that drawing and kernels see; apply()
// copies the first into the second. A texture keeps one buffer for both
// until its CPU copy is first written (and a video's frames, which are only
// drawn, keep one for good): most pictures are only ever drawn, and a second
// copy of each would double their memory. A picture read from a PNG file
// that nothing has read back or written lets even that buffer go once the
// renderer has its own copy (letGoBytes), keeping only the file's bytes; it
// is decoded from them again, the same bytes, when anything asks for it. Both are kept as the bytes
// that go to the GPU; colours are converted on the way in and out. Only the rows that changed since
// the last apply() are copied and uploaded again. Texel (x, y) is element y * width + x of a colour
// array, x from the left edge and y from the bottom edge (row 0 is the lowest row on screen).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace ft {

class Scene;

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Texture : public Asset {
public:
    static constexpr const char* kAssetKind = "Texture";
    // A PNG or BMP file, flipped so row 0 is the bottom row. Its size is read
    // from its header first: more than 8192 pixels a side or 2^25 pixels is
    // an AssetError, as is a damaged file.
    static std::unique_ptr<Texture> loadFile(const std::filesystem::path& file);
    // A texture made at run time, every texel (0, 0, 0, 0), kept by `owner`.
    static Ref<Texture> create(Scene& owner, int width, int height);

    Texture(int width, int height);
    // A texture whose picture is `rgba` (RGBA8 bytes, row 0 first, as
    // uploadedBytes() holds them), taken without copying: a picture made off
    // the frame (a video's first frame) becomes a texture for nothing.
    // Throws std::invalid_argument unless it holds width * height texels.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }

    // The CPU copy as colours (channels are 8-bit: c / 255).
    std::vector<Color> getPixels() const;
    // The same into `out`, which keeps its storage from call to call.
    void getPixels(std::vector<Color>& out) const;
    // Replaces the CPU copy; throws std::invalid_argument unless the array
    // holds exactly width * height colours. Channels are clamped to 0..1
    // and rounded to the nearest byte. Rows that come out as they were are
    // not uploaded again.
    void setPixels(const std::vector<Color>& pixels);
    // Writes rows [firstRow, firstRow + rowCount) of the CPU copy from RGBA8
    // bytes (rowCount * width texels, row firstRow first), the form the
    // texture keeps, so nothing is converted. Only the rows whose bytes
    // differ are marked changed. Throws std::out_of_range unless the rows
    // lie inside the texture.
    void setRows(int firstRow, int rowCount, const std::uint8_t* rgba);
    // Throws std::out_of_range outside the texture.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // Makes the CPU copy visible to drawing and kernels.
    void apply();
    // Takes `cpu` as the CPU copy and `uploaded` as the uploaded one, both
    // RGBA8 bytes as cpuBytes() holds them, by swapping buffers: the caller
    // gets the texture's old bytes back, to reuse. Counts as an apply() that
    // changed every row. For a producer that writes whole pictures off the
    // frame (a video's next frame); throws std::invalid_argument, changing
    // nothing, unless both hold exactly width * height texels.
    void exchangeBytes(std::vector<std::uint8_t>& cpu, std::vector<std::uint8_t>& uploaded);
    // Takes `bytes` (RGBA8, as uploadedBytes() holds them) as the picture
    // by swapping buffers, for a producer whose pictures are only drawn (a
    // video's frames): the CPU copy shares the one buffer until it is
    // written, and the caller gets the old picture's buffer back, to reuse.
    // Counts as an apply() that changed every row; throws
    // std::invalid_argument, changing nothing, unless `bytes` holds exactly
    // width * height texels.
    void exchangeDrawnBytes(std::vector<std::uint8_t>& bytes);
    // The same, copying `bytes` in.
    void setDrawnBytes(const std::vector<std::uint8_t>& bytes);

    // RGBA8 bytes, row 0 first (bottom row). The CPU copy, and the uploaded
    // one. Reading them counts as reading the picture back: it keeps its
    // bytes from then on.
    const std::vector<std::uint8_t>& cpuBytes() const;
    const std::vector<std::uint8_t>& uploadedBytes() const;
    // Writable bytes of the CPU copy: the next apply() copies every row.
    std::vector<std::uint8_t>& cpuBytes() {
        ownCpuCopy();
        markRowsChanged(0, height_);
        return cpu_;
    }

    // For drawing, on the main thread. The uploaded copy as uploadedBytes()
    // gives it, decoded again if it was let go, without counting as a read
    // back: valid until letGoBytes().
    const std::vector<std::uint8_t>& bytesToDraw() const;
    // For drawing, once the renderer holds its own copy: lets the bytes go
    // when the picture was read from a PNG file and nothing has read it back
    // or written it since (its version is still 1).
    void letGoBytes();
    // Whether the bytes are let go now.
    bool bytesLetGo() const;
    // Says that the picture will be read back: its bytes are decoded now if
    // they were let go, and never let go from then on. A component that
    // reads a picture late (at its end) says so as it starts, so that the
    // reading frame does not decode it again.
    void keepBytes() const;

    // A picture read for a scene built ahead keeps only its file's bytes
    // until a load takes the scene (or anything asks for its texels before):
    // unfinished() until then, and finish() decodes it.
    bool unfinished() const override;
    void finish() override;
    // Says that rows [low, high) of the CPU copy were written through
    // cpuBytes() (clipped to the texture), for callers that know.
    void markRowsChanged(int low, int high);
    // Grows on every apply(), so drawing can tell when to refresh its copy.
    std::uint64_t version() const { return version_; }
    // A number no other texture of this process has: a texture made where a
    // gone one lived is told apart from it.
    std::uint64_t serial() const { return serial_; }
    // The rows [low, high) of the uploaded copy that changed after version
    // `since` (empty when none did); false when that is no longer known and
    // everything must be taken as changed.
    bool changedRowsSince(std::uint64_t since, int& low, int& high) const;

private:
    struct Change {
        std::uint64_t version = 0;  // the version the apply() made
        int low = 0;
        int high = 0;
    };

    // Gives the CPU copy a buffer of its own before it is written.
    void ownCpuCopy();
    // Decodes `encoded_` into `uploaded_`; the caller holds bytesLock_.
    void decodeAgain() const;
    // After the uploaded copy took a whole new picture: the CPU copy shares it.
    void drawnBytesChanged();

    int width_;
    int height_;
    bool cpuShared_ = true;  // the CPU copy is `uploaded_`; `cpu_` is empty
    std::vector<std::uint8_t> cpu_;
    // Empty while let go (the renderer holds the picture); decoded again
    // from `encoded_` when asked for.
    mutable std::vector<std::uint8_t> uploaded_;
    // A PNG file's bytes and name, for decoding it again; empty otherwise.
    std::string encoded_;
    std::string name_;
    // Scene builds read pictures on their own threads: letting go and
    // decoding again are under this lock, and once a picture was read back
    // (readBack_) its bytes stay, so a reference to them stays good.
    mutable std::mutex bytesLock_;
    mutable std::atomic<bool> readBack_{false};
    mutable bool letGo_ = false;
    // Let go as it was read, for a scene built ahead; finish() decodes it.
    mutable bool leftForTake_ = false;
    std::uint64_t version_ = 1;
    std::uint64_t serial_;
    // Rows of the CPU copy written since the last apply().
    int dirtyLow_ = 0;
    int dirtyHigh_ = 0;
    // The rows each of the latest applies changed, newest at version_ % size.
    std::array<Change, 8> changes_{};
};

// A rectangle of a texture with a pivot and a scale in texels per world unit.
class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "Sprite";
    // An image file becomes a sprite of its whole texture, pivot at the
    // centre, 100 pixels per unit. A ".sprite.json" file names its texture
    // and may set "rect" [x, y, w, h], "pivot" [x, y] (0..1 of the rect) and
    // "pixelsPerUnit".
    static std::unique_ptr<Sprite> loadFile(const std::filesystem::path& file);
    // A sprite made at run time, kept by `owner`.
    static Ref<Sprite> create(Scene& owner, Ref<Texture> texture, Rect rect, Vec2 pivot,
                              float pixelsPerUnit);

    Sprite(Ref<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);

    // Throws MissingReferenceError when the texture is gone.
    Texture& texture() const { return *texture_; }
    const Ref<Texture>& textureRef() const { return texture_; }
    Rect rect() const { return rect_; }
    // 0..1 within the rectangle; (0.5, 0.5) is the centre.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Half the width and height of the rectangle in world units.
    Vec2 boundsExtents() const;

private:
    Ref<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    // A texture read for this sprite alone, when no engine's asset cache
    // could share it (a file outside any content folder).
    std::unique_ptr<Texture> ownTexture_;
};

}  // namespace ft
