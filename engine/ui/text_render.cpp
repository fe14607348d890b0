// Shaping and rasterising labels (see engine/ui/text_render.h).
#include "engine/ui/text_render.h"

#include "engine/draw/color_bytes.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/thread_end.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace ft::engine {
namespace {

// Turns a label's text into one RGBA image, and keeps images, open fonts and chosen faces for
// reuse. A request first looks for a cached image; on a miss, shape() splits the text into script
// runs, picks and opens a face for each and leaves the measured or drawn runs in shaped_, which
// compose() then paints onto a common baseline. The shared shaped_ and runText_ hold one text at a
// time, so compose() or a read of shaped_ must follow its own shape() directly. The functions at
// the end keep one rasteriser per engine, made when first asked for.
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

// Packs the colour into the integer used in image keys, red in the top byte: bytes 255, 0, 0, 255
// give 0xFF0000FF. Colours whose channels come to the same bytes share one cached image. Each byte
// is widened to unsigned first, so the shift by 24 does not work on a signed int.
std::uint32_t packColor(Color c) {
    return (std::uint32_t{channelToByte(c.r)} << 24) | (std::uint32_t{channelToByte(c.g)} << 16) |
           (std::uint32_t{channelToByte(c.b)} << 8) | std::uint32_t{channelToByte(c.a)};
}

// SDL_ttf reports through SDL's own error text, which a later SDL call may overwrite; returning a
// string copies it at once.
std::string ttfError() {
    return SDL_GetError();
}

}  // namespace

// Ties TTF_Init to TTF_Quit. When the constructor throws, its destructor does not run, so a failed
// start is not matched by a quit.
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

// An open font with its metrics in pixels at that size, read once when it is opened.
struct TextRasteriser::OpenFont {
    std::unique_ptr<TTF_Font, FontCloser> font;
    int ascent = 0;
    int height = 0;
};

// One run as shape() leaves it. `x` is the sum of the widths of the runs before it, and `face` may
// be kept as a pointer because map nodes do not move when others are added.
struct TextRasteriser::Shaped {
    RunSpan span;                    // code points of splitter_'s text
    const FontFace* face = nullptr;  // in faces_
    int x = 0;
    int width = 0;
    int ascent = 0;
    int height = 0;
    bool glyphsProvided = true;  // found only for layout()
    Surface pixels;  // RGBA32, white with coverage in alpha; null when not asked or empty
};

TextRasteriser::TextRasteriser(FontLookup lookup)
    : lookup_(std::move(lookup)), library_(std::make_unique<Library>()) {
    // Tests the member, since the parameter has already been moved from. Without this an empty
    // function would throw only at the first face search.
    if (!lookup_) {
        throw std::invalid_argument("a text rasteriser needs a font lookup");
    }
}

// Defined here because the header only declares Library, OpenFont and Shaped, and destroying their
// owners needs the full types.
TextRasteriser::~TextRasteriser() {
    shaped_.clear();
    images_.clear();
    fonts_.clear();  // before the library stops
}

// Only the font just opened is in use when another is opened, so closing the
// least recently used ones here leaves no caller holding a closed font.
TextRasteriser::OpenFont& TextRasteriser::open(const FontFace& face, int size) {
    const std::string& file = face.file.native();
    // Searching by a view of the path makes no string when the font is already open.
    auto it = fonts_.find(std::make_tuple(std::string_view(file), face.index, size));
    if (it != fonts_.end()) {
        // splice moves the list node itself, so the iterator stored in the map entry stays valid.
        fontUses_.splice(fontUses_.begin(), fontUses_, it->second.use);
        return *it->second.font;
    }
    FontKey key{file, face.index, size};
    auto made = std::make_unique<OpenFont>();
    made->font.reset(TTF_OpenFontIndex(face.file.c_str(), size, face.index));
    // Thrown before either container is touched, so a font that fails to open leaves no entry
    // behind.
    if (!made->font) {
        throw FontError("cannot open font " + engine::excerptPath(face.file.string()) + " (face " +
                        std::to_string(face.index) + "): " + ttfError());
    }
    TTF_SetFontDirection(made->font.get(), TTF_DIRECTION_LTR);
    made->ascent = TTF_FontAscent(made->font.get());
    made->height = TTF_FontHeight(made->font.get());
    fontUses_.push_front(key);
    OpenFont& opened = *fonts_.emplace(std::move(key), KeptFont{std::move(made), fontUses_.begin()})
                            .first->second.font;
    // fonts_ and fontUses_ hold the same keys and must shrink together. The new font is at the
    // front, so with a limit of 32 the 33rd closes the one at the back, not itself. The map entry
    // goes first because its key is read from the list node.
    while (fonts_.size() > kOpenFontLimit) {
        fonts_.erase(fontUses_.back());
        fontUses_.pop_back();
    }
    return opened;
}

// Which characters a face has does not depend on size, so any size would do; 16 shares the open
// font with drawsSample(). Throws FontError when the face cannot be opened.
bool TextRasteriser::hasGlyph(const FontFace& face, char32_t cp) {
    return TTF_GlyphIsProvided32(open(face, 16).font.get(), static_cast<Uint32>(cp)) != 0;
}

// A missing sample glyph returns false quietly, while a face that fails to open, to render or to
// leave ink is recorded in refusedFaces_, which faceFor() reads to skip it later and to name it in
// its error.
bool TextRasteriser::drawsSample(const FontFace& face, Script script) {
    std::string why;
    try {
        OpenFont& font = open(face, 16);
        const auto cp = static_cast<Uint32>(sampleOf(script));
        if (TTF_GlyphIsProvided32(font.font.get(), cp) == 0) {
            return false;  // a good face for other scripts: not an error
        }
        Surface glyph(TTF_RenderGlyph32_Blended(font.font.get(), cp, {255, 255, 255, 255}));
        // A failed render passes null on, so one test below covers both steps and SDL's error text
        // is still that of the step that failed.
        Surface rgba(glyph ? SDL_ConvertSurfaceFormat(glyph.get(), SDL_PIXELFORMAT_RGBA32, 0)
                           : nullptr);
        if (!rgba) {
            why = "its glyphs cannot be drawn: " + ttfError();
        } else {
            bool ink = false;
            for (int y = 0; y < rgba->h && !ink; ++y) {
                // Rows are stepped by pitch, which may be larger than width times 4.
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w && !ink; ++x) {
                    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so alpha
                    // is the fourth: for x = 2 it is byte 11 of the row.
                    ink = row[x * 4 + 3] != 0;
                }
            }
            if (ink) {
                return true;
            }
            why = "its glyphs draw blank";
        }
    } catch (const FontError& e) {
        why = e.what();
    }
    // emplace reports true only the first time a file and index go in, which limits the log to one
    // line per face.
    if (refusedFaces_.emplace(face.file.string(), face.index).second) {
        log::error("font " + excerptPath(face.file.string()) + " (face " +
                   std::to_string(face.index) + ") cannot be read (" + why +
                   "); the next face is used");
    }
    return false;
}

// Both outcomes are remembered per script and family, so a missing font costs one search, not one
// per frame. A font installed later is therefore not noticed by this rasteriser for a pair that
// has already failed.
const FontFace& TextRasteriser::faceFor(Script script, std::string_view familyName) {
    const auto view = std::make_tuple(script, familyName);
    if (auto it = faces_.find(view); it != faces_.end()) {
        return it->second;
    }
    if (auto it = faceErrors_.find(view); it != faceErrors_.end()) {
        throw FontError(it->second);
    }
    const std::string family(familyName);
    const FaceKey key{script, family};
    std::string tried;
    std::string problems;
    // For Thai text with a family "Foo" the order is Foo, Noto Sans Thai, Loma, sans; the first
    // face found that draws the sample wins.
    for (const std::string& candidate : candidateFamilies(script, family)) {
        tried += (tried.empty() ? "" : ", ") + candidate;
        std::optional<FontFace> face = lookup_(candidate, scriptLanguage(script));
        if (!face) {
            continue;
        }
        const std::pair<std::string, int> which{face->file.string(), face->index};
        if (!refusedFaces_.contains(which) && drawsSample(*face, script)) {
            return faces_.emplace(key, *face).first->second;
        }
        // Asked again because drawsSample() may just have added the face. One that merely lacks
        // the glyph is not in the set and is not reported as unreadable.
        if (refusedFaces_.contains(which)) {
            problems += "; " + excerptPath(which.first) + " cannot be read";
        }
    }
    std::string message = std::string("no font for ") + scriptName(script) + " text (tried " +
                          tried + "): install " + fontPackages(script) + problems;
    faceErrors_.emplace(key, message);
    throw FontError(message);
}

// Replaces the contents of shaped_ with the runs of `text`, left to right. If it throws midway,
// the runs done so far stay there until the next call clears them.
void TextRasteriser::shape(std::string_view text, std::string_view family, int size,
                           bool withPixels) {
    // Checked before shaped_ is cleared or any font is opened.
    if (size < kMinSize || size > kMaxSize) {
        throw std::invalid_argument("font size " + std::to_string(size) + " is outside " +
                                    std::to_string(kMinSize) + ".." + std::to_string(kMaxSize));
    }
    shaped_.clear();
    int x = 0;
    for (const RunSpan& span : splitter_.split(text)) {
        const std::u32string_view cps =
            std::u32string_view(splitter_.codePoints()).substr(span.begin, span.end - span.begin);
        runText_.clear();
        for (char32_t cp : cps) {
            appendUtf8(runText_, cp);
        }
        Shaped& s = shaped_.emplace_back();
        s.span = span;
        // The face is settled before the font is opened: faceFor() may open other fonts to test
        // them, and that could close one already in hand.
        s.face = &faceFor(span.script, family);
        OpenFont& font = open(*s.face, size);
        // Set for each run, because fonts are kept per face and size, not per script, and the font
        // keeps the setting of the last run that used it.
        TTF_SetFontScriptName(font.font.get(), scriptTag(span.script));
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font.font.get(), runText_.c_str(), &w, &h) != 0) {
            throw FontError("cannot measure text \"" + runText_ + "\": " + ttfError());
        }
        // SDL_ttf treats text of zero width as an error, so such a run simply keeps null pixels.
        if (withPixels && w > 0) {
            Surface shaped(
                TTF_RenderUTF8_Blended(font.font.get(), runText_.c_str(), {255, 255, 255, 255}));
            if (!shaped) {
                throw FontError("cannot render text \"" + runText_ + "\": " + ttfError());
            }
            s.pixels.reset(SDL_ConvertSurfaceFormat(shaped.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!s.pixels) {
                throw FontError("cannot convert rendered text: " + ttfError());
            }
            // The drawn surface decides the width, so the next run starts exactly where these
            // pixels end.
            w = s.pixels->w;
        }
        // Glyphs are checked only for layout(); when drawing, the empty view skips the loop.
        // Spaces, control characters and joiners are passed over, as they show nothing themselves.
        for (char32_t cp : withPixels ? std::u32string_view() : cps) {
            if (cp > ' ' && !isJoiner(cp) &&
                !TTF_GlyphIsProvided32(font.font.get(), static_cast<Uint32>(cp))) {
                s.glyphsProvided = false;
            }
        }
        s.x = x;
        s.width = w;
        s.ascent = font.ascent;
        s.height = font.height;
        x += w;
    }
}

// Measures without drawing. Text and face are copied out, so the result stays good after the next
// shape().
std::vector<PlacedRun> TextRasteriser::layout(std::string_view text, const TextStyle& style) {
    shape(text, style.family, style.size, false);
    std::vector<PlacedRun> out;
    for (const Shaped& s : shaped_) {
        PlacedRun& run = out.emplace_back();
        run.script = s.span.script;
        for (std::size_t i = s.span.begin; i < s.span.end; ++i) {
            appendUtf8(run.text, splitter_.codePoints()[i]);
        }
        run.face = *s.face;
        run.x = s.x;
        run.width = s.width;
        run.glyphsProvided = s.glyphsProvided;
    }
    return out;
}

// Writes every field of `image`: a reused one keeps only its room.
void TextRasteriser::compose(Color color, TextImage& image) const {
    // Ascent and depth are maximised separately so that all runs fit around one baseline. Runs
    // with ascent 30 of height 40 and ascent 34 of height 42 give ascent 34 and below 10: an image
    // 44 high with its baseline at 10.
    int ascent = 0;
    int below = 0;
    int width = 0;
    for (const Shaped& s : shaped_) {
        ascent = std::max(ascent, s.ascent);
        below = std::max(below, s.height - s.ascent);
        width = std::max(width, s.x + s.width);
    }
    if (width <= 0) {
        image.width = 0;
        image.height = 0;
        image.baseline = 0;
        image.rgba.clear();
        return;
    }
    image.width = width;
    image.height = ascent + below;
    image.baseline = below;
    // The zero fill wipes the old pixels of a reused image, since the loop below writes only where
    // there is coverage; assign keeps the vector's room.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(image.height) * 4,
                      0);
    const std::uint8_t r = channelToByte(color.r);
    const std::uint8_t g = channelToByte(color.g);
    const std::uint8_t b = channelToByte(color.b);
    // Alpha stays a float so that it is rounded once, after multiplying by coverage: coverage 128
    // at alpha 0.5 gives 64. The colour bytes are not scaled, which keeps the alpha straight.
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    for (const Shaped& s : shaped_) {
        if (!s.pixels) {
            continue;
        }
        const SDL_Surface& src = *s.pixels;
        const int top = ascent - s.ascent;  // the run's first row, counted from the image's top
        for (int sy = 0; sy < src.h; ++sy) {
            const int fromTop = top + sy;
            // A surface need not match the font's reported height, so rows outside the image are
            // dropped instead of written out of bounds.
            if (fromTop < 0 || fromTop >= image.height) {
                continue;
            }
            // Surfaces run top down and the image bottom up. In an image 44 high, a run that
            // starts 4 rows from the top has its first row at 44 - 1 - 4 = 39.
            const int row = image.height - 1 - fromTop;
            const auto* line = static_cast<const std::uint8_t*>(src.pixels) +
                               static_cast<std::ptrdiff_t>(sy) * src.pitch;
            for (int sx = 0; sx < src.w; ++sx) {
                const int dx = s.x + sx;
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
                image.rgba[at] = r;
                image.rgba[at + 1] = g;
                image.rgba[at + 2] = b;
                image.rgba[at + 3] = std::max(image.rgba[at + 3], alpha);
            }
        }
    }
}

std::shared_ptr<const TextImage> TextRasteriser::render(std::string_view text,
                                                        const TextStyle& style) {
    return render(text, style.family, style.size, style.color);
}

std::shared_ptr<const TextImage> TextRasteriser::render(std::string_view text,
                                                        std::string_view family, int size,
                                                        Color color) {
    // Starts null, so a miss has no shown image to give up for reuse.
    std::shared_ptr<const TextImage> image;
    renderShown(image, text, family, size, color);
    return image;
}

bool TextRasteriser::renderShown(std::shared_ptr<const TextImage>& shown, std::string_view text,
                                 std::string_view family, int size, Color color) {
    if (auto it = images_.find(std::make_tuple(text, family, size, packColor(color)));
        it != images_.end()) {
        uses_.splice(uses_.begin(), uses_, it->second.use);
        // Compares pointers, not pixels: the same image means the caller has nothing to update.
        if (shown == it->second.image) {
            return false;
        }
        shown = it->second.image;
        return true;
    }
    // Runs before the cache or `shown` is touched, so a bad size or a missing font changes
    // neither.
    shape(text, family, size, true);
    shown = cacheNew(text, family, size, color, &shown);
    return true;
}

// `holders` is the number of owners the caller can account for; a higher count means someone else
// still shows the pixels. Extracting the node keeps its key and image allocated, and leaves its
// key in uses_ for the caller to update or erase.
TextRasteriser::ImageMap::node_type TextRasteriser::takeForReuse(ImageMap::iterator it,
                                                                 long holders) {
    if (it == images_.end() || it->second.image.use_count() != holders) {
        return {};
    }
    return images_.extract(it);
}

std::shared_ptr<const TextImage> TextRasteriser::cacheNew(
    std::string_view text, std::string_view family, int size, Color color,
    std::shared_ptr<const TextImage>* replaced) {
    ImageMap::node_type reused;
    if (replaced && *replaced) {
        // Held by the cache and `replaced` only: no one else sees its pixels.
        const auto shows = [&](const auto& entry) { return entry.second.image == *replaced; };
        // Looks through the whole cache by image, as the caller does not know the old key; the
        // cache limit bounds the cost. Two labels showing the image make the count 3, and it is
        // then left alone.
        reused = takeForReuse(std::find_if(images_.begin(), images_.end(), shows), 2);
        if (reused) {
            // Drops the caller's hold before the pixels are overwritten.
            replaced->reset();
        }
    }
    if (!reused && images_.size() >= kCacheLimit && !uses_.empty()) {
        // One holder means the cache alone. If the oldest image is still shown somewhere, a new
        // one is made below and the old one lives on with its holder.
        reused = takeForReuse(images_.find(uses_.back()), 1);
    }
    const std::uint32_t packed = packColor(color);
    if (!reused) {
        auto image = std::make_shared<TextImage>();
        // Composed before anything is stored, so a throw here leaves the cache as it was.
        compose(color, *image);
        ImageKey key{std::string(text), std::string(family), size, packed};
        uses_.push_front(key);
        images_.emplace(std::move(key), CachedImage{image, uses_.begin()});
        // The new entry is at the front of uses_, so what goes is the oldest, never the image
        // about to be returned.
        while (images_.size() > kCacheLimit) {
            images_.erase(uses_.back());
            uses_.pop_back();
        }
        return image;
    }
    CachedImage& entry = reused.mapped();
    try {
        compose(color, *entry.image);
    } catch (...) {
        // While unwinding, the node handle destroys the map entry, so its key must leave uses_ too
        // or the two would no longer match.
        uses_.erase(entry.use);  // the entry goes with the handle
        throw;
    }
    // Strings assigned into ones with room enough allocate nothing.
    ImageKey& key = reused.key();
    // The key may be changed only while the node is outside the map, whose order depends on it.
    // The copy in uses_ has to match, because eviction finds entries by it.
    std::get<0>(key).assign(text);
    std::get<1>(key).assign(family);
    std::get<2>(key) = size;
    std::get<3>(key) = packed;
    *entry.use = key;
    uses_.splice(uses_.begin(), uses_, entry.use);
    std::shared_ptr<const TextImage> image = entry.image;
    // The key is free because renderShown() has just failed to find it, so the node goes back in,
    // without a new allocation.
    images_.insert(std::move(reused));
    return image;
}

// Counts bytes in use, not reserved: a reused image may hold more room than it shows here. Images
// dropped from the cache but still held by a caller are not included.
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
    std::jthread reading;  // readFontConfigurationAhead()'s; last, so it ends first
};

}  // namespace

// If the constructor throws, the pointer stays null and the next call tries again. The reference
// is good until setFontLookup() drops the rasteriser.
TextRasteriser& textRasteriser(Engine& engine) {
    auto& service = engine.service<TextService>();
    if (!service.rasteriser) {
        service.rasteriser = std::make_unique<TextRasteriser>(service.lookup);
    }
    return *service.rasteriser;
}

void readFontConfigurationAhead(Engine& engine) {
    auto& service = engine.service<TextService>();
    // A thread that has finished stays joinable until it is joined, so further calls do not start
    // another.
    if (!service.reading.joinable()) {
        service.reading = std::jthread([] {
            const ThreadEnd threadEnd;
            // Touches only fontconfig's state, not the service, so the rasteriser can be made
            // meanwhile.
            readFontConfiguration();
        });
    }
}

// The rasteriser has its own copy of the lookup and remembers faces and errors found through it,
// so it must be dropped for the new one to take effect. References from textRasteriser() end here;
// images already handed out live on with their holders.
void setFontLookup(Engine& engine, FontLookup lookup) {
    auto& service = engine.service<TextService>();
    service.lookup = std::move(lookup);
    service.rasteriser.reset();
}

}  // namespace ft::engine
