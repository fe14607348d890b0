// Keeping the child's colouring: the listed renderers drawn on the CPU, with
// four samples a texel, into one square picture.
#include "colouring/keep_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/parallel.h"
#include "platform/pictures.h"

namespace ft::colouring {

FT_COMPONENT(KeepPicture, "KeepPicture") {
    k.field("Key", &KeepPicture::Key);
    k.field("sprites", &KeepPicture::sprites);
    k.field("size", &KeepPicture::size);
    k.method("SavePicture", &KeepPicture::SavePicture);
}

namespace {

constexpr int kLargestSize = 2048;
// The border round the picture, as a share of the square's side.
constexpr float kBorder = 0.03f;

// One renderer as the drawing below needs it.
struct Layer {
    const SpriteRenderer* renderer;
    const Texture* texture;
    Rect world;  // where the sprite lies
    Rect rect;   // its texels in the texture
    Color tint;
};

// For each of `count` output texels from `first`, at two sample points
// each, the texel column (or row) of a layer of texture span [t0, t0 + tn)
// lying over world span [w0, w0 + wn), or -1 outside it; the output's
// texel k starts at world o + k * step.
void sampleTexels(int first, int count, float o, float step, float w0, float wn, float t0, float tn,
                  int size, std::vector<int>& out) {
    constexpr std::array<float, 2> kAt{0.25f, 0.75f};
    out.assign(static_cast<std::size_t>(count) * 2, -1);
    for (int k = 0; k < count; ++k) {
        for (std::size_t s = 0; s < 2; ++s) {
            const float w = o + (static_cast<float>(first + k) + kAt[s]) * step;
            if (w < w0 || w >= w0 + wn) {
                continue;
            }
            const int t = static_cast<int>(t0 + (w - w0) / wn * tn);
            out[static_cast<std::size_t>(k) * 2 + s] = std::clamp(t, 0, size - 1);
        }
    }
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void KeepPicture::onStart() {
    checkAtStart(*this, [this] { needAll(sprites, "sprites"); });
    if (size < 1 || size > kLargestSize) {
        log::warning(describe() + ": size " + std::to_string(size) + " is outside 1.." +
                     std::to_string(kLargestSize) + "; " +
                     std::to_string(std::clamp(size, 1, kLargestSize)) + " is used");
        size = std::clamp(size, 1, kLargestSize);
    }
    keepTexels();
}

// Draw() reads these pictures' texels when the picture is done: they keep
// them, rather than let them go once drawn and be decoded again in that
// frame. As the scene is built, on the thread that builds it; as it starts
// (a picture made in code), where they are rarely let go yet.
void KeepPicture::onBuilt() {
    keepTexels();
}

void KeepPicture::keepTexels() const {
    for (const Ref<SpriteRenderer>& ref : sprites) {
        const SpriteRenderer* r = ref.get();
        if (const Sprite* s = r ? r->sprite.get() : nullptr; s && s->textureRef().alive()) {
            s->texture().keepBytes();
        }
    }
}

std::vector<std::uint8_t> KeepPicture::Draw() const {
    const int n = std::clamp(size, 1, kLargestSize);
    std::vector<Layer> layers;
    for (const Ref<SpriteRenderer>& ref : sprites) {
        const SpriteRenderer* r = ref.get();
        const Sprite* s = r ? r->sprite.get() : nullptr;
        if (!s || !r->enabled() || !r->gameObject().activeInHierarchy() ||
            !s->textureRef().alive()) {
            continue;
        }
        const Rect world = r->worldBounds();
        if (!(world.width > 0.0f) || !(world.height > 0.0f)) {
            continue;
        }
        layers.push_back({r, &s->texture(), world, s->rect(), r->color});
    }
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        }
        return a.renderer->gameObject().position().z > b.renderer->gameObject().position().z;
    });
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4, 0);
    if (layers.empty()) {
        return out;
    }
    float left = layers[0].world.x;
    float bottom = layers[0].world.y;
    float right = left + layers[0].world.width;
    float top = bottom + layers[0].world.height;
    for (const Layer& l : layers) {
        left = std::min(left, l.world.x);
        bottom = std::min(bottom, l.world.y);
        right = std::max(right, l.world.x + l.world.width);
        top = std::max(top, l.world.y + l.world.height);
    }
    const float side = std::max(right - left, top - bottom) / (1.0f - 2.0f * kBorder);
    const float x0 = (left + right) / 2.0f - side / 2.0f;
    const float y0 = (bottom + top) / 2.0f - side / 2.0f;
    const float step = side / static_cast<float>(n);
    // Premultiplied colour, drawn layer by layer from the back, each over
    // the texels its sprite covers only, four samples a texel, so edges come
    // out smooth at any size. Each output row depends on no other, so rows
    // are spread over the cores; within a row the layers still go from the
    // back, so the picture is the same whichever thread drew it.
    struct Span {
        int px0, px1, py0, py1;
        std::vector<int> columns;
        std::vector<int> rows;
        const std::uint8_t* texels;
        int tw;
        float r, g, b, a;
    };
    std::vector<Span> spans;
    spans.reserve(layers.size());
    for (const Layer& l : layers) {
        const Rect& w = l.world;
        Span sp;
        sp.px0 = std::clamp(static_cast<int>(std::floor((w.x - x0) / step)), 0, n);
        sp.px1 = std::clamp(static_cast<int>(std::ceil((w.x + w.width - x0) / step)), 0, n);
        sp.py0 = std::clamp(static_cast<int>(std::floor((w.y - y0) / step)), 0, n);
        sp.py1 = std::clamp(static_cast<int>(std::ceil((w.y + w.height - y0) / step)), 0, n);
        sp.tw = l.texture->width();
        sampleTexels(sp.px0, sp.px1 - sp.px0, x0, step, w.x, w.width, l.rect.x, l.rect.width, sp.tw,
                     sp.columns);
        sampleTexels(sp.py0, sp.py1 - sp.py0, y0, step, w.y, w.height, l.rect.y, l.rect.height,
                     l.texture->height(), sp.rows);
        // Drawing shows the uploaded copy; so does the kept picture.
        sp.texels = l.texture->uploadedBytes().data();
        sp.r = l.tint.r / 255.0f;
        sp.g = l.tint.g / 255.0f;
        sp.b = l.tint.b / 255.0f;
        sp.a = std::clamp(l.tint.a, 0.0f, 1.0f) / 255.0f / 4.0f;
        spans.push_back(std::move(sp));
    }
    const std::size_t rowFloats = static_cast<std::size_t>(n) * 4;
    std::vector<float> sum(rowFloats * static_cast<std::size_t>(n), 0.0f);
    const auto drawRow = [&](long long item) {
        const int y = static_cast<int>(item);
        float* row = sum.data() + static_cast<std::size_t>(y) * rowFloats;
        for (const Span& sp : spans) {
            if (y < sp.py0 || y >= sp.py1) {
                continue;
            }
            for (int x = sp.px0; x < sp.px1; ++x) {
                float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (std::size_t sy = 0; sy < 2; ++sy) {
                    const int ty = sp.rows[static_cast<std::size_t>(y - sp.py0) * 2 + sy];
                    if (ty < 0) {
                        continue;
                    }
                    const std::uint8_t* line = sp.texels + static_cast<std::size_t>(ty) * sp.tw * 4;
                    for (std::size_t sx = 0; sx < 2; ++sx) {
                        const int tx = sp.columns[static_cast<std::size_t>(x - sp.px0) * 2 + sx];
                        if (tx < 0) {
                            continue;
                        }
                        const std::uint8_t* t = line + static_cast<std::size_t>(tx) * 4;
                        const float alpha = static_cast<float>(t[3]) * sp.a;
                        c[0] += static_cast<float>(t[0]) * sp.r * alpha;
                        c[1] += static_cast<float>(t[1]) * sp.g * alpha;
                        c[2] += static_cast<float>(t[2]) * sp.b * alpha;
                        c[3] += alpha;
                    }
                }
                float* d = row + static_cast<std::size_t>(x) * 4;
                const float keep = 1.0f - c[3];
                for (int i = 0; i < 4; ++i) {
                    d[i] = c[i] + d[i] * keep;
                }
            }
        }
        std::uint8_t* bytes = out.data() + static_cast<std::size_t>(y) * rowFloats;
        for (std::size_t i = 0; i < rowFloats; i += 4) {
            const float alpha = row[i + 3];
            if (alpha > 0.0f) {
                bytes[i] = byte(row[i] / alpha);
                bytes[i + 1] = byte(row[i + 1] / alpha);
                bytes[i + 2] = byte(row[i + 2] / alpha);
                bytes[i + 3] = byte(alpha);
            }
        }
    };
    // Each output texel reads up to four texels of every layer over it.
    const std::size_t work = out.size() * 4 * std::max<std::size_t>(spans.size(), 1);
    parallelFor(n, work, drawRow);
    return out;
}

void KeepPicture::SavePicture() {
    const int n = std::clamp(size, 1, kLargestSize);
    pictures::save(Key, n, n, Draw());
}

}  // namespace ft::colouring
