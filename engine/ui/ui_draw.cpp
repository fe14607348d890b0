// Drawing the interface over the world (see engine/ui/ui_draw.h).
//
// SDL textures are kept between frames: one per sprite texture (filled again
// when the texture's version moves on, dropped when the texture goes) and one
// per label drawn (filled again when its image changes, dropped when the label
// is not drawn for a while). A texture filled again with bytes of the size it
// has is updated in place. Images are uploaded as their bytes lie, bottom row
// first, and drawn flipped vertically, which also turns our y-up rectangles
// into SDL's y-down ones.
#include "engine/ui/ui_draw.h"
#include "engine/draw/color_bytes.h"
#include "engine/draw/picture_key.h"
#include "engine/draw/picture_scale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/draw/renderer.h"
#include "engine/ui/text_render.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::engine {
namespace {

// Labels not drawn for this many draws have their texture let go.
constexpr long long kUnusedTextDraws = 120;

struct SdlTextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SdlTexture = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// A Watch, not a Ref: an upload must not keep its texture in use, or the
// asset cache would keep every picture the interface ever drew.
struct SpriteTexture {
    Watch<Texture> source;
    std::uint64_t version = 0;
    SdlTexture texture;
    int halvings = 0;  // the picture halved this many times (picture_scale.h)
};

// The image a label shows and its texture. Holding the image keeps its
// pixels as they are; handing it back to the rasteriser when the label
// changes lets its room be reused for the new one.
struct LabelTexture {
    std::shared_ptr<const TextImage> image;
    SdlTexture texture;
    long long lastDraw = 0;
};

struct RendererCache {
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<const Texture*, SpriteTexture> sprites;
    // By label: the key is never followed, so a label gone is no danger.
    std::unordered_map<const Text*, LabelTexture> labels;
    long long draws = 0;
};

// Per engine: the caches of each renderer drawn on, and the messages logged.
struct UiDrawState {
    std::vector<std::unique_ptr<RendererCache>> caches;
    std::set<std::string> reported;
    bool shutdownHooked = false;
    InterfaceOrder order;
};

void reportOnce(UiDrawState& state, const std::string& message) {
    if (state.reported.insert(message).second) {
        log::error(message);
    }
}

RendererCache& cacheFor(Engine& engine, UiDrawState& state, SDL_Renderer* renderer) {
    if (!state.shutdownHooked) {
        // Before the services go (and the renderer with them): textures first.
        state.shutdownHooked = true;
        engine.addShutdown([&state] { state.caches.clear(); });
    }
    for (auto& c : state.caches) {
        if (c->renderer == renderer) {
            return *c;
        }
    }
    state.caches.push_back(std::make_unique<RendererCache>());
    state.caches.back()->renderer = renderer;
    return *state.caches.back();
}

// Makes `texture` hold RGBA8 bytes, rows as given: in place when it is a
// texture of that size already, a new one otherwise.
void fill(SDL_Renderer* renderer, SdlTexture& texture, int width, int height,
          const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::runtime_error("image bytes do not match its " + std::to_string(width) + "x" +
                                 std::to_string(height) + " size");
    }
    int w = 0;
    int h = 0;
    if (!texture || SDL_QueryTexture(texture.get(), nullptr, nullptr, &w, &h) != 0 || w != width ||
        h != height) {
        texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        width, height));
        if (!texture) {
            throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    if (SDL_UpdateTexture(texture.get(), nullptr, rgba.data(), width * 4) != 0) {
        texture.reset();  // its pixels are not the image's: made again next time
        throw std::runtime_error(std::string("cannot fill a texture: ") + SDL_GetError());
    }
}

// The renderer's copy of `source`, halved up to `halvings` times when the
// picture is as it was read (one that changes goes up whole); `halved`
// receives how many times it is.
SDL_Texture* spriteTexture(RendererCache& cache, Texture& source, int halvings, int& halved) {
    SpriteTexture& entry = cache.sprites[&source];
    if (source.version() != 1) {
        halvings = 0;
    }
    if (entry.source.get() != &source || entry.version != source.version() || !entry.texture ||
        entry.halvings > halvings) {
        entry.source.reset(&source);
        entry.version = source.version();
        entry.halvings = halvings;
        if (halvings > 0) {
            std::vector<std::uint8_t> bytes;
            int w = 0;
            int h = 0;
            halvePicture(source.bytesToDraw(), source.width(), source.height(), halvings, bytes, w,
                         h);
            fill(cache.renderer, entry.texture, w, h, bytes);
        } else {
            fill(cache.renderer, entry.texture, source.width(), source.height(),
                 source.bytesToDraw());
        }
        // The renderer's copy is the one drawn from now on.
        source.letGoBytes();
    }
    halved = entry.halvings;
    return entry.texture.get();
}

void forgetUnused(RendererCache& cache) {
    std::erase_if(cache.sprites, [](const auto& kv) { return !kv.second.source.alive(); });
    std::erase_if(cache.labels, [&cache](const auto& kv) {
        return cache.draws - kv.second.lastDraw > kUnusedTextDraws;
    });
}

// Our screen (pixels of the engine's screen, y up) onto the renderer's output.
struct Mapping {
    float screenHeight;
    float scaleX;
    float scaleY;

    SDL_FRect toSdl(const Rect& r) const {
        return {r.x * scaleX, (screenHeight - (r.y + r.height)) * scaleY, r.width * scaleX,
                r.height * scaleY};
    }
};

void drawImage(SDL_Renderer* renderer, RendererCache& cache, const Mapping& map, const Image& image,
               const Rect& rect) {
    if (image.color.a <= 0.0f || !imageShown(image)) {
        return;
    }
    const SDL_FRect dst = map.toSdl(rect);
    const Ref<Sprite> sprite = shownSprite(image);
    if (!sprite.assigned()) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, channelToByte(image.color.r), channelToByte(image.color.g),
                               channelToByte(image.color.b), channelToByte(image.color.a));
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    const Sprite& s = sprite.require();  // throws when the sprite is gone
    Texture& source = s.texture();       // throws when its texture is gone
    const Rect r = s.rect();
    // Bytes are bottom row first, so the rows of a rectangle counted from the
    // bottom are the same rows of the SDL texture.
    SDL_Rect src{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                 static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    if (src.w <= 0 || src.h <= 0) {
        return;
    }
    int halved = 0;
    SDL_Texture* texture = spriteTexture(
        cache, source,
        halvingsFor(source.width(), source.height(), src.x, src.y, src.w, src.h, dst.w, dst.h),
        halved);
    if (halved > 0) {
        const int step = 1 << halved;
        const int x = src.x / step;
        const int y = src.y / step;
        src = {x, y, (src.x + src.w + step - 1) / step - x, (src.y + src.h + step - 1) / step - y};
    }
    SDL_SetTextureColorMod(texture, channelToByte(image.color.r), channelToByte(image.color.g),
                           channelToByte(image.color.b));
    SDL_SetTextureAlphaMod(texture, channelToByte(image.color.a));
    SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr, SDL_FLIP_VERTICAL);
}

// A label rendered at the size it is shown: its font size in layout units
// times the canvas scale and the output's scale, placed on whole output pixels.
void drawLabel(SDL_Renderer* renderer, RendererCache& cache, const Mapping& map,
               TextRasteriser& text, const Text& label, const Rect& rect, float layoutScale) {
    if (label.text.empty() || label.color.a <= 0.0f) {
        return;
    }
    const float shownSize = static_cast<float>(label.fontSize) * layoutScale * map.scaleY;
    // Sizes the rasteriser refuses stay refused (and logged); others are kept in its range.
    const bool refused =
        label.fontSize < TextRasteriser::kMinSize || label.fontSize > TextRasteriser::kMaxSize;
    const int size = refused ? label.fontSize
                             : std::clamp(static_cast<int>(std::lround(shownSize)),
                                          TextRasteriser::kMinSize, TextRasteriser::kMaxSize);
    LabelTexture& entry = cache.labels[&label];
    entry.lastDraw = cache.draws;
    const bool changed = text.renderShown(entry.image, label.text, label.font, size, label.color);
    const TextImage& image = *entry.image;
    if (image.width <= 0 || image.height <= 0) {
        return;
    }
    if (changed || !entry.texture) {
        fill(cache.renderer, entry.texture, image.width, image.height, image.rgba);
    }
    // The image in our screen's pixels, which the mapping takes back to output pixels.
    const float w = static_cast<float>(image.width) / map.scaleX;
    const float h = static_cast<float>(image.height) / map.scaleY;
    float x = rect.x + (rect.width - w) * 0.5f;
    if (label.alignment == static_cast<int>(TextAlign::Left)) {
        x = rect.x;
    } else if (label.alignment == static_cast<int>(TextAlign::Right)) {
        x = rect.x + rect.width - w;
    }
    const float y = rect.y + (rect.height - h) * 0.5f;
    SDL_FRect dst = map.toSdl(Rect{x, y, w, h});
    // Whole output pixels keep the glyphs crisp.
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
    dst.w = static_cast<float>(image.width);
    dst.h = static_cast<float>(image.height);
    SDL_RenderCopyExF(renderer, entry.texture.get(), nullptr, &dst, 0.0, nullptr,
                      SDL_FLIP_VERTICAL);
}

// Calls `visit(item, transform, screen rect, component)` for each enabled
// component of every interface object that has a rect with an area, in the
// order they are drawn: the drawing pass and the picture key walk the same
// items, so a change to what is shown cannot reach one and not the other.
template <typename Visit>
void forEachShown(Engine& engine, UiDrawState& state, Visit&& visit) {
    state.order.update(engine);
    for (const InterfaceObject& item : state.order.objects()) {
        const RectTransform* transform = item.object->getComponent<RectTransform>();
        if (!transform) {
            continue;
        }
        const Rect rect = transform->screenRect();
        if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) {
            continue;
        }
        for (const auto& component : item.object->components()) {
            if (component->enabled()) {
                visit(item, *transform, rect, *component);
            }
        }
    }
}

}  // namespace

void drawInterface(SDL_Renderer* renderer, int screenW, int screenH) {
    Engine* engine = Engine::currentOrNull();
    if (!engine || !renderer || screenW <= 0 || screenH <= 0) {
        return;
    }
    UiDrawState& state = engine->service<UiDrawState>();
    RendererCache& cache = cacheFor(*engine, state, renderer);
    ++cache.draws;
    const auto layoutW = static_cast<float>(engine->config().screenWidth);
    const auto layoutH = static_cast<float>(engine->config().screenHeight);
    const Mapping map{layoutH, static_cast<float>(screenW) / layoutW,
                      static_cast<float>(screenH) / layoutH};

    forEachShown(*engine, state,
                 [&](const InterfaceObject& item, const RectTransform& transform, const Rect& rect,
                     const Component& component) {
                     try {
                         if (const auto* image = dynamic_cast<const Image*>(&component)) {
                             drawImage(renderer, cache, map, *image, rect);
                         } else if (const auto* label = dynamic_cast<const Text*>(&component)) {
                             drawLabel(renderer, cache, map, textRasteriser(*engine), *label, rect,
                                       transform.layoutScale());
                         }
                     } catch (const FontError& e) {
                         // One line per missing font, not per label.
                         reportOnce(state, e.what());
                     } catch (const std::exception& e) {
                         reportOnce(state, item.object->describe() + ", " + component.kindName() +
                                               ": not drawn: " + e.what());
                     }
                 });
    forgetUnused(cache);
}

std::uint64_t interfaceKey(int screenW, int screenH) {
    PictureKey key;
    Engine* engine = Engine::currentOrNull();
    key.add(engine != nullptr);
    key.add(screenW);
    key.add(screenH);
    if (!engine || screenW <= 0 || screenH <= 0) {
        return key.value();
    }
    key.add(engine->config().screenWidth);
    key.add(engine->config().screenHeight);
    UiDrawState& state = engine->service<UiDrawState>();
    forEachShown(*engine, state,
                 [&](const InterfaceObject&, const RectTransform& transform, const Rect& rect,
                     const Component& component) {
                     if (const auto* image = dynamic_cast<const Image*>(&component)) {
                         if (image->color.a <= 0.0f || !imageShown(*image)) {
                             return;
                         }
                         key.add(1);
                         key.add(rect);
                         key.add(image->color);
                         const Ref<Sprite> sprite = shownSprite(*image);
                         key.add(sprite.assigned());
                         if (sprite.alive() && sprite->textureRef().alive()) {
                             const Texture& texture = sprite->texture();
                             key.add(texture.serial());
                             key.add(texture.version());
                             key.add(sprite->rect());
                         } else {
                             key.add(false);  // gone: not drawn (and logged once)
                         }
                     } else if (const auto* label = dynamic_cast<const Text*>(&component)) {
                         if (label->text.empty() || label->color.a <= 0.0f) {
                             return;
                         }
                         key.add(2);
                         key.add(rect);
                         key.add(transform.layoutScale());
                         key.add(std::string_view(label->text));
                         key.add(std::string_view(label->font));
                         key.add(label->fontSize);
                         key.add(label->color);
                         key.add(label->alignment);
                     }
                 });
    return key.value();
}

void releaseInterfaceTextures(SDL_Renderer* renderer) {
    Engine* engine = Engine::currentOrNull();
    if (!engine || !renderer) {
        return;
    }
    std::erase_if(engine->service<UiDrawState>().caches,
                  [renderer](const auto& c) { return c->renderer == renderer; });
}

// The drawing service draws the interface over the world of every frame.
[[maybe_unused]] const bool overlayPlugin =
    registerPlugin(FrameOrder::InterfaceDrawing, [](Engine& engine) {
        setOverlayPass(engine, {&drawInterface, &releaseInterfaceTextures, &interfaceKey});
    });

}  // namespace ft::engine
