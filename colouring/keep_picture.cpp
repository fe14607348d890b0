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

// Premultiplied colour of `layer` at a world point; clear outside it.
std::array<float, 4> sample(const Layer& layer, float x, float y) {
    const Rect& w = layer.world;
    if (x < w.x || y < w.y || x >= w.x + w.width || y >= w.y + w.height) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const int tw = layer.texture->width();
    const int th = layer.texture->height();
    const int tx = std::clamp(
        static_cast<int>(layer.rect.x + (x - w.x) / w.width * layer.rect.width), 0, tw - 1);
    const int ty = std::clamp(
        static_cast<int>(layer.rect.y + (y - w.y) / w.height * layer.rect.height), 0, th - 1);
    // Drawing shows the uploaded copy; so does the kept picture.
    const std::uint8_t* t = layer.texture->uploadedBytes().data() +
                            (static_cast<std::size_t>(ty) * static_cast<std::size_t>(tw) +
                             static_cast<std::size_t>(tx)) *
                                4;
    const float a = std::clamp(t[3] / 255.0f * layer.tint.a, 0.0f, 1.0f);
    return {t[0] / 255.0f * layer.tint.r * a, t[1] / 255.0f * layer.tint.g * a,
            t[2] / 255.0f * layer.tint.b * a, a};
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
    // Four samples a texel, so edges come out smooth at any size.
    constexpr std::array<float, 2> kAt{0.25f, 0.75f};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            std::array<float, 4> sum{};
            for (const float sy : kAt) {
                for (const float sx : kAt) {
                    const float wx = x0 + (static_cast<float>(x) + sx) * step;
                    const float wy = y0 + (static_cast<float>(y) + sy) * step;
                    std::array<float, 4> c{};
                    for (const Layer& l : layers) {
                        const std::array<float, 4> s = sample(l, wx, wy);
                        for (int i = 0; i < 4; ++i) {
                            c[i] = s[i] + c[i] * (1.0f - s[3]);
                        }
                    }
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += c[i] / 4.0f;
                    }
                }
            }
            std::uint8_t* texel =
                out.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                              static_cast<std::size_t>(x)) *
                                 4;
            if (sum[3] > 0.0f) {
                texel[0] = byte(sum[0] / sum[3]);
                texel[1] = byte(sum[1] / sum[3]);
                texel[2] = byte(sum[2] / sum[3]);
                texel[3] = byte(sum[3]);
            }
        }
    }
    return out;
}

void KeepPicture::SavePicture() {
    const int n = std::clamp(size, 1, kLargestSize);
    pictures::save(Key, n, n, Draw());
}

}  // namespace ft::colouring
