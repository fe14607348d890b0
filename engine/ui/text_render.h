// Rasterising labels: each script run shaped by SDL_ttf (HarfBuzz) with the
// face found for its script, the runs placed side by side on one baseline,
// the result one RGBA8 image in the label's colour.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/ui/text_fonts.h"
#include "engine/ui/text_runs.h"
#include "platform/math.h"

namespace ft {
class Text;
}  // namespace ft

namespace ft::engine {

class Engine;

struct TextStyle {
    std::string family = "sans";
    int size = 32;  // pixels (points at 72 dpi)
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
};

// Straight-alpha RGBA8, rows bottom first like Texture's bytes. Empty text
// gives a 0 x 0 image.
struct TextImage {
    int width = 0;
    int height = 0;
    int baseline = 0;  // rows from the bottom edge up to the baseline
    std::vector<std::uint8_t> rgba;
};

// One run as placed in the image.
struct PlacedRun {
    Script script = Script::Latin;
    std::string text;
    FontFace face;
    int x = 0;  // left edge in the image
    int width = 0;
    // Every visible character of the run has a glyph in its face (no boxes).
    bool glyphsProvided = true;
};

// Orders tuples of strings and tuples of views of them alike (any element
// that is a std::string is compared as a view), so that a map keyed by
// strings is searched without making them. Comparing a tuple of strings
// with one of views directly does not build with every standard library.
struct ViewedKeyLess {
    using is_transparent = void;
    template <class T>
    static auto viewed(const T& element) {
        if constexpr (std::is_same_v<T, std::string>) {
            return std::string_view(element);
        } else {
            return element;
        }
    }
    template <class... T>
    static auto viewed(const std::tuple<T...>& key) {
        return std::apply([](const auto&... e) { return std::make_tuple(viewed(e)...); }, key);
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return viewed(a) < viewed(b);
    }
};

class TextRasteriser {
public:
    // Font sizes outside this range are refused.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;
    // Rendered images kept for reuse; the least recently used goes first.
    static constexpr std::size_t kCacheLimit = 256;
    // Fonts kept open (one per face and size); the least recently used is
    // closed first. Text shown at a size that changes (a label that grows)
    // opens a font per size, and each holds the face's tables.
    static constexpr std::size_t kOpenFontLimit = 32;

    // Throws FontError if the font library cannot start.
    explicit TextRasteriser(FontLookup lookup = systemFontLookup());
    ~TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;

    // The image of a label, cached by text, family, size and colour. Throws
    // FontError when a run's script has no installed face (the message names
    // the package to install) and std::invalid_argument for a bad size.
    // An image handed out is never written into while anyone but the cache
    // holds it.
    std::shared_ptr<const TextImage> render(std::string_view text, const TextStyle& style);
    // The same, with the style in pieces: a label drawn again with the same
    // text and style is found in the cache without copying either string.
    std::shared_ptr<const TextImage> render(std::string_view text, std::string_view family,
                                            int size, Color color);
    std::shared_ptr<const TextImage> render(const Text& label);

    // For a caller that keeps the image it shows of one label: sets `shown`
    // (null at first) to the image of the label's text and style now, and
    // says whether that is another image than before (false: `shown` was
    // left as it was). When the label has changed and nothing but the cache
    // and `shown` holds the image it showed, that image's cache entry and
    // pixels are reused for the new one, so a label whose text keeps changing
    // (a clock) allocates nothing once it is up. Throws as render() does,
    // leaving `shown` as it was.
    bool renderShown(std::shared_ptr<const TextImage>& shown, std::string_view text,
                     std::string_view family, int size, Color color);

    // How `text` is split and placed, without the pixels.
    std::vector<PlacedRun> layout(std::string_view text, const TextStyle& style);

    // The face used for `script` under `family`; throws FontError.
    const FontFace& faceFor(Script script, std::string_view family);
    // Whether `face` has a glyph for `cp` (at any size).
    bool hasGlyph(const FontFace& face, char32_t cp);
    // Whether `face` draws the sample glyph of `script` with some ink. A
    // face that cannot be opened or draws it blank (a truncated or damaged
    // file whose tables still open) is logged once, as one error line.
    bool drawsSample(const FontFace& face, Script script);

    std::size_t cachedImages() const { return images_.size(); }
    // The pixels of the cached images, in bytes.
    std::size_t cachedImageBytes() const;
    std::size_t openFonts() const { return fonts_.size(); }

private:
    struct Library;
    struct OpenFont;
    struct Shaped;
    OpenFont& open(const FontFace& face, int size);
    // Shapes `text` into shaped_ (and rasterises each run when `withPixels`).
    void shape(std::string_view text, std::string_view family, int size, bool withPixels);
    // The image of what shape() left in shaped_, into `image`.
    void compose(Color color, TextImage& image) const;
    using ImageKey = std::tuple<std::string, std::string, int, std::uint32_t>;
    struct CachedImage {
        std::shared_ptr<TextImage> image;
        std::list<ImageKey>::iterator use;
    };
    using ImageMap = std::map<ImageKey, CachedImage, ViewedKeyLess>;
    // Caches the image of what shape() left, under the key's pieces. Reuses
    // the entry of `replaced` (then reset) when only the cache and it hold
    // its image, or else the least recently used entry once the cache is full
    // when only the cache holds that one.
    std::shared_ptr<const TextImage> cacheNew(std::string_view text, std::string_view family,
                                              int size, Color color,
                                              std::shared_ptr<const TextImage>* replaced);
    // Takes the entry out of the cache for reuse when its image has no
    // holders but these; an empty handle otherwise.
    ImageMap::node_type takeForReuse(ImageMap::iterator it, long holders);

    FontLookup lookup_;
    std::unique_ptr<Library> library_;  // first in, last out: fonts close before the library
    using FontKey = std::tuple<std::string, int, int>;
    struct KeptFont {
        std::unique_ptr<OpenFont> font;
        std::list<FontKey>::iterator use;
    };
    // Looked up by a view of the face's file name.
    std::map<FontKey, KeptFont, ViewedKeyLess> fonts_;
    std::list<FontKey> fontUses_;  // most recent first
    // Per script and family: the face, or the error to repeat. The faces are
    // never dropped, so a pointer to one stays good.
    using FaceKey = std::tuple<Script, std::string>;
    std::map<FaceKey, FontFace, ViewedKeyLess> faces_;
    std::map<FaceKey, std::string, ViewedKeyLess> faceErrors_;
    std::set<std::pair<std::string, int>> refusedFaces_;  // files and faces logged as unreadable
    // Looked up by views of the text and family, so a cached image is found
    // without making the key's strings.
    ImageMap images_;
    std::list<ImageKey> uses_;  // most recent first
    // Kept from one text to the next, so that shaping allocates nothing once
    // they have room: the runs, each run's text for the shaper, the shaped runs.
    RunSplitter splitter_;
    std::string runText_;
    std::vector<Shaped> shaped_;
};

// The engine's rasteriser (made on first use, with the system's fonts).
TextRasteriser& textRasteriser(Engine& engine);
// Replaces the engine's rasteriser with one that finds fonts through `lookup`
// (tests simulate missing fonts with it).
void setFontLookup(Engine& engine, FontLookup lookup);
// Reads the system's font configuration on a thread of its own now (a
// window's start, while the window opens), so the first frame that sets
// text finds it read; the thread is joined when the engine goes.
void readFontConfigurationAhead(Engine& engine);

}  // namespace ft::engine
