// Rasterising labels: each script run shaped by SDL_ttf (HarfBuzz) with the
// face found for its script, the runs placed side by side on one baseline,
// the result one RGBA8 image in the label's colour.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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
    std::shared_ptr<const TextImage> render(std::string_view text, const TextStyle& style);
    // The same, with the style in pieces: a label drawn again with the same
    // text and style is found in the cache without copying either string.
    std::shared_ptr<const TextImage> render(std::string_view text, std::string_view family,
                                            int size, Color color);
    std::shared_ptr<const TextImage> render(const Text& label);

    // How `text` is split and placed, without the pixels.
    std::vector<PlacedRun> layout(std::string_view text, const TextStyle& style);

    // The face used for `script` under `family`; throws FontError.
    const FontFace& faceFor(Script script, const std::string& family);
    // Whether `face` has a glyph for `cp` (at any size).
    bool hasGlyph(const FontFace& face, char32_t cp);

    std::size_t cachedImages() const { return images_.size(); }
    // The pixels of the cached images, in bytes.
    std::size_t cachedImageBytes() const;
    std::size_t openFonts() const { return fonts_.size(); }

private:
    struct Library;
    struct OpenFont;
    struct Shaped;
    OpenFont& open(const FontFace& face, int size);
    std::vector<Shaped> shape(std::string_view text, const TextStyle& style, bool withPixels);
    std::shared_ptr<const TextImage> compose(std::vector<Shaped>& runs, const TextStyle& style);

    using ImageKey = std::tuple<std::string, std::string, int, std::uint32_t>;
    using ImageKeyView = std::tuple<std::string_view, std::string_view, int, std::uint32_t>;
    // Orders keys and views of keys alike, so a lookup needs no strings made
    // (comparing a tuple of strings with one of views directly does not
    // build with every standard library).
    struct ImageKeyLess {
        using is_transparent = void;
        static ImageKeyView view(const ImageKey& k) {
            return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)};
        }
        static ImageKeyView view(const ImageKeyView& v) { return v; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };
    struct CachedImage {
        std::shared_ptr<const TextImage> image;
        std::list<ImageKey>::iterator use;
    };

    FontLookup lookup_;
    std::unique_ptr<Library> library_;  // first in, last out: fonts close before the library
    using FontKey = std::tuple<std::string, int, int>;
    struct KeptFont {
        std::unique_ptr<OpenFont> font;
        std::list<FontKey>::iterator use;
    };
    std::map<FontKey, KeptFont> fonts_;
    std::list<FontKey> fontUses_;  // most recent first
    // Per script and family: the face, or the error to repeat.
    std::map<std::pair<Script, std::string>, FontFace> faces_;
    std::map<std::pair<Script, std::string>, std::string> faceErrors_;
    // Looked up by views of the text and family, so a cached image is found
    // without making the key's strings.
    std::map<ImageKey, CachedImage, ImageKeyLess> images_;
    std::list<ImageKey> uses_;  // most recent first
};

// The engine's rasteriser (made on first use, with the system's fonts).
TextRasteriser& textRasteriser(Engine& engine);
// Replaces the engine's rasteriser with one that finds fonts through `lookup`
// (tests simulate missing fonts with it).
void setFontLookup(Engine& engine, FontLookup lookup);

}  // namespace ft::engine
