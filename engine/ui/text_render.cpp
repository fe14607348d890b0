// Shaping and rasterising labels (see engine/ui/text_render.h).
#include "engine/ui/text_render.h"
#include "engine/draw/color_bytes.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "platform/ui.h"

namespace ft::engine {
namespace {

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// A character that every face of the script must have to be used for it.
char32_t sampleOf(Script script) {
    switch (script) {
        case Script::Thai:
            return 0x0E01;  // ko kai
        case Script::Han:
            return 0x4E2D;  // zhong
        case Script::Latin:
            break;
    }
    return 'A';
}

std::uint32_t packColor(Color c) {
    return (std::uint32_t{channelToByte(c.r)} << 24) | (std::uint32_t{channelToByte(c.g)} << 16) |
           (std::uint32_t{channelToByte(c.b)} << 8) | std::uint32_t{channelToByte(c.a)};
}

std::string ttfError() {
    return SDL_GetError();
}

}  // namespace

struct TextRasteriser::Library {
    Library() {
        if (TTF_Init() != 0) {
            throw FontError("the font library could not start: " + ttfError());
        }
    }
    ~Library() { TTF_Quit(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct TextRasteriser::OpenFont {
    std::unique_ptr<TTF_Font, FontCloser> font;
    int ascent = 0;
    int height = 0;
};

struct TextRasteriser::Shaped {
    PlacedRun run;
    int ascent = 0;
    int height = 0;
    Surface pixels;  // RGBA32, white with coverage in alpha; null when not asked or empty
};

TextRasteriser::TextRasteriser(FontLookup lookup)
    : lookup_(std::move(lookup)), library_(std::make_unique<Library>()) {
    if (!lookup_) {
        throw std::invalid_argument("a text rasteriser needs a font lookup");
    }
}

TextRasteriser::~TextRasteriser() {
    images_.clear();
    fonts_.clear();  // before the library stops
}

// Only the font just opened is in use when another is opened, so closing the
// least recently used ones here leaves no caller holding a closed font.
TextRasteriser::OpenFont& TextRasteriser::open(const FontFace& face, int size) {
    auto key = std::make_tuple(face.file.string(), face.index, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        fontUses_.splice(fontUses_.begin(), fontUses_, it->second.use);
        return *it->second.font;
    }
    auto made = std::make_unique<OpenFont>();
    made->font.reset(TTF_OpenFontIndex(face.file.c_str(), size, face.index));
    if (!made->font) {
        throw FontError("cannot open font " + face.file.string() + " (face " +
                        std::to_string(face.index) + "): " + ttfError());
    }
    TTF_SetFontDirection(made->font.get(), TTF_DIRECTION_LTR);
    made->ascent = TTF_FontAscent(made->font.get());
    made->height = TTF_FontHeight(made->font.get());
    fontUses_.push_front(key);
    OpenFont& opened = *fonts_.emplace(std::move(key), KeptFont{std::move(made), fontUses_.begin()})
                            .first->second.font;
    while (fonts_.size() > kOpenFontLimit) {
        fonts_.erase(fontUses_.back());
        fontUses_.pop_back();
    }
    return opened;
}

bool TextRasteriser::hasGlyph(const FontFace& face, char32_t cp) {
    return TTF_GlyphIsProvided32(open(face, 16).font.get(), static_cast<Uint32>(cp)) != 0;
}

const FontFace& TextRasteriser::faceFor(Script script, const std::string& family) {
    const auto key = std::make_pair(script, family);
    if (auto it = faces_.find(key); it != faces_.end()) {
        return it->second;
    }
    if (auto it = faceErrors_.find(key); it != faceErrors_.end()) {
        throw FontError(it->second);
    }
    std::string tried;
    std::string problems;
    for (const std::string& candidate : candidateFamilies(script, family)) {
        tried += (tried.empty() ? "" : ", ") + candidate;
        std::optional<FontFace> face = lookup_(candidate, scriptLanguage(script));
        if (!face) {
            continue;
        }
        try {
            if (hasGlyph(*face, sampleOf(script))) {
                return faces_.emplace(key, *face).first->second;
            }
        } catch (const FontError& e) {
            problems += std::string("; ") + e.what();
        }
    }
    std::string message = std::string("no font for ") + scriptName(script) + " text (tried " +
                          tried + "): install " + fontPackages(script) + problems;
    faceErrors_.emplace(key, message);
    throw FontError(message);
}

std::vector<TextRasteriser::Shaped> TextRasteriser::shape(std::string_view text,
                                                          const TextStyle& style, bool withPixels) {
    if (style.size < kMinSize || style.size > kMaxSize) {
        throw std::invalid_argument("font size " + std::to_string(style.size) + " is outside " +
                                    std::to_string(kMinSize) + ".." + std::to_string(kMaxSize));
    }
    std::vector<Shaped> out;
    int x = 0;
    for (TextRun& run : splitRuns(text)) {
        Shaped s;
        s.run.script = run.script;
        s.run.face = faceFor(run.script, style.family);
        OpenFont& font = open(s.run.face, style.size);
        TTF_SetFontScriptName(font.font.get(), scriptTag(run.script));
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font.font.get(), run.text.c_str(), &w, &h) != 0) {
            throw FontError("cannot measure text \"" + run.text + "\": " + ttfError());
        }
        for (char32_t cp : decodeUtf8(run.text)) {
            if (cp > ' ' && !isJoiner(cp) &&
                !TTF_GlyphIsProvided32(font.font.get(), static_cast<Uint32>(cp))) {
                s.run.glyphsProvided = false;
            }
        }
        if (withPixels && w > 0) {
            Surface shaped(
                TTF_RenderUTF8_Blended(font.font.get(), run.text.c_str(), {255, 255, 255, 255}));
            if (!shaped) {
                throw FontError("cannot render text \"" + run.text + "\": " + ttfError());
            }
            s.pixels.reset(SDL_ConvertSurfaceFormat(shaped.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!s.pixels) {
                throw FontError("cannot convert rendered text: " + ttfError());
            }
            w = s.pixels->w;
        }
        s.run.text = std::move(run.text);
        s.run.x = x;
        s.run.width = w;
        s.ascent = font.ascent;
        s.height = font.height;
        x += w;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<PlacedRun> TextRasteriser::layout(std::string_view text, const TextStyle& style) {
    std::vector<PlacedRun> out;
    for (Shaped& s : shape(text, style, false)) {
        out.push_back(std::move(s.run));
    }
    return out;
}

std::shared_ptr<const TextImage> TextRasteriser::compose(std::vector<Shaped>& runs,
                                                         const TextStyle& style) {
    auto image = std::make_shared<TextImage>();
    int ascent = 0;
    int below = 0;
    int width = 0;
    for (const Shaped& s : runs) {
        ascent = std::max(ascent, s.ascent);
        below = std::max(below, s.height - s.ascent);
        width = std::max(width, s.run.x + s.run.width);
    }
    if (width <= 0) {
        return image;
    }
    image->width = width;
    image->height = ascent + below;
    image->baseline = below;
    image->rgba.assign(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(image->height) * 4, 0);
    const std::uint8_t r = channelToByte(style.color.r);
    const std::uint8_t g = channelToByte(style.color.g);
    const std::uint8_t b = channelToByte(style.color.b);
    const float a = std::clamp(style.color.a, 0.0f, 1.0f);
    for (const Shaped& s : runs) {
        if (!s.pixels) {
            continue;
        }
        const SDL_Surface& src = *s.pixels;
        const int top = ascent - s.ascent;  // the run's first row, counted from the image's top
        for (int sy = 0; sy < src.h; ++sy) {
            const int fromTop = top + sy;
            if (fromTop < 0 || fromTop >= image->height) {
                continue;
            }
            const int row = image->height - 1 - fromTop;
            const auto* line = static_cast<const std::uint8_t*>(src.pixels) +
                               static_cast<std::ptrdiff_t>(sy) * src.pitch;
            for (int sx = 0; sx < src.w; ++sx) {
                const int dx = s.run.x + sx;
                if (dx < 0 || dx >= width) {
                    continue;
                }
                const std::uint8_t coverage = line[sx * 4 + 3];
                if (coverage == 0) {
                    continue;
                }
                const std::size_t at =
                    (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(dx)) *
                    4;
                const auto alpha =
                    static_cast<std::uint8_t>(std::lround(static_cast<float>(coverage) * a));
                image->rgba[at] = r;
                image->rgba[at + 1] = g;
                image->rgba[at + 2] = b;
                image->rgba[at + 3] = std::max(image->rgba[at + 3], alpha);
            }
        }
    }
    return image;
}

std::shared_ptr<const TextImage> TextRasteriser::render(std::string_view text,
                                                        const TextStyle& style) {
    return render(text, style.family, style.size, style.color);
}

std::shared_ptr<const TextImage> TextRasteriser::render(std::string_view text,
                                                        std::string_view family, int size,
                                                        Color color) {
    const std::uint32_t packed = packColor(color);
    if (auto it = images_.find(ImageKeyView(text, family, size, packed)); it != images_.end()) {
        uses_.splice(uses_.begin(), uses_, it->second.use);
        return it->second.image;
    }
    const TextStyle style{std::string(family), size, color};
    ImageKey key{std::string(text), style.family, size, packed};
    std::vector<Shaped> runs = shape(text, style, true);
    std::shared_ptr<const TextImage> image = compose(runs, style);
    uses_.push_front(key);
    images_.emplace(std::move(key), CachedImage{image, uses_.begin()});
    while (images_.size() > kCacheLimit) {
        images_.erase(uses_.back());
        uses_.pop_back();
    }
    return image;
}

std::size_t TextRasteriser::cachedImageBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, cached] : images_) {
        bytes += cached.image->rgba.size();
    }
    return bytes;
}

std::shared_ptr<const TextImage> TextRasteriser::render(const Text& label) {
    return render(label.text, label.font, label.fontSize, label.color);
}

namespace {

// The engine's text service: the rasteriser is made when text is first drawn.
struct TextService {
    FontLookup lookup = systemFontLookup();
    std::unique_ptr<TextRasteriser> rasteriser;
};

}  // namespace

TextRasteriser& textRasteriser(Engine& engine) {
    auto& service = engine.service<TextService>();
    if (!service.rasteriser) {
        service.rasteriser = std::make_unique<TextRasteriser>(service.lookup);
    }
    return *service.rasteriser;
}

void setFontLookup(Engine& engine, FontLookup lookup) {
    auto& service = engine.service<TextService>();
    service.lookup = std::move(lookup);
    service.rasteriser.reset();
}

}  // namespace ft::engine
