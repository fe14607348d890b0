// Render targets (RGBA8 texels on the CPU, all zero when made), the active
// target pixel reads come from, copies between targets, and read-back into
// textures.
#include "platform/render_target.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "platform/scene.h"

namespace ft {
namespace {

constexpr int kMaxTargetSide = 16384;

// The active target belongs to the engine of this thread; without one (tools,
// tests of targets alone) to the thread itself. A Ref, so a target that goes
// while active reads as "no target" instead of dangling.
struct ActiveTarget {
    Ref<RenderTarget> target;
};
thread_local ActiveTarget threadActive;

ActiveTarget& activeSlot() {
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        return e->service<ActiveTarget>();
    }
    return threadActive;
}

}  // namespace

Ref<RenderTarget> RenderTarget::make(Scene& owner, int width, int height, int depthBits,
                                     ColorFormat format) {
    return Ref<RenderTarget>(
        owner.own(std::make_unique<RenderTarget>(width, height, depthBits, format)));
}

RenderTarget::RenderTarget(int width, int height, int depthBits, ColorFormat format)
    : width_(width), height_(height), depthBits_(depthBits), format_(format) {
    if (width < 0 || height < 0 || width > kMaxTargetSide || height > kMaxTargetSide) {
        throw std::invalid_argument("render target size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is out of range (0.." +
                                    std::to_string(kMaxTargetSide) + " per side)");
    }
}

void RenderTarget::create() {
    if (texels_.empty()) {
        texels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    }
}

std::vector<std::uint8_t>& RenderTarget::texels() {
    create();
    return texels_;
}

const std::vector<std::uint8_t>& RenderTarget::texels() const {
    // texels_ is mutable: reading a target that was never created sees zeros.
    if (texels_.empty()) {
        texels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    }
    return texels_;
}

RenderTarget* RenderTarget::active() {
    return activeSlot().target.get();
}

void RenderTarget::setActive(RenderTarget* target) {
    activeSlot().target.reset(target);
}

void RenderTarget::blit(const RenderTarget& source, RenderTarget& destination) {
    if (&source == &destination) {
        return;
    }
    std::vector<std::uint8_t>& out = destination.texels();
    const std::vector<std::uint8_t>& in = source.texels();
    const int dw = destination.width();
    const int dh = destination.height();
    const int sw = source.width();
    const int sh = source.height();
    if (sw == 0 || sh == 0) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return;
    }
    if (sw == dw && sh == dh) {
        std::copy(in.begin(), in.end(), out.begin());
        return;
    }
    // Nearest texel: the source texel under the centre of each destination texel.
    for (int y = 0; y < dh; ++y) {
        const long long sy = (2LL * y + 1) * sh / (2LL * dh);
        for (int x = 0; x < dw; ++x) {
            const long long sx = (2LL * x + 1) * sw / (2LL * dw);
            const std::size_t from = static_cast<std::size_t>((sy * sw + sx) * 4);
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            std::copy(in.begin() + static_cast<std::ptrdiff_t>(from),
                      in.begin() + static_cast<std::ptrdiff_t>(from + 4),
                      out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

void readPixels(Texture& destination, Rect source, int destX, int destY) {
    const RenderTarget* target = RenderTarget::active();
    if (!target) {
        throw MissingReferenceError(
            "readPixels needs an active render target (reading the screen is not supported)");
    }
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        throw std::invalid_argument("readPixels: the source rectangle is not finite");
    }
    // Whole texels: the rectangle's corner rounds down, its size to the nearest.
    const long long sx0 = static_cast<long long>(std::floor(source.x));
    const long long sy0 = static_cast<long long>(std::floor(source.y));
    const long long w = std::llround(source.width);
    const long long h = std::llround(source.height);
    if (w <= 0 || h <= 0) {
        return;
    }
    const std::vector<std::uint8_t>& in = target->texels();
    std::vector<std::uint8_t>& out = destination.cpuBytes();
    const long long tw = target->width();
    const long long th = target->height();
    const long long dw = destination.width();
    const long long dh = destination.height();
    for (long long row = 0; row < h; ++row) {
        const long long sy = sy0 + row;
        const long long dy = destY + row;
        if (sy < 0 || sy >= th || dy < 0 || dy >= dh) {
            continue;
        }
        // The columns that fall inside both the target and the texture.
        const long long first = std::max({0LL, -sx0, -static_cast<long long>(destX)});
        const long long last = std::min({w, tw - sx0, dw - destX});
        if (first >= last) {
            continue;
        }
        const auto from = static_cast<std::ptrdiff_t>((sy * tw + sx0 + first) * 4);
        const auto to = static_cast<std::ptrdiff_t>((dy * dw + destX + first) * 4);
        std::copy(in.begin() + from, in.begin() + from + (last - first) * 4, out.begin() + to);
    }
}

}  // namespace ft
