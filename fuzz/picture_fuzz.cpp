// Pictures (PNG headers and chunks, BMP headers) on any bytes, read as the
// asset cache reads them: a picture is decoded or refused with one short
// line, its size bounded before anything is decoded, and libpng's own
// messages never reach standard error unformatted (they would be outside the
// log, which RunLog checks).
#include "fuzz/fuzz_support.h"
#include "platform/asset.h"
#include "platform/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ft::fuzz::fuzzEngine();
    const ft::fuzz::RunLog log;
    const auto file = ft::fuzz::inputFile("fuzz.png", data, size);
    try {
        const std::unique_ptr<ft::Texture> texture = ft::Texture::loadFile(file);
        if (texture->width() <= 0 || texture->height() <= 0 || texture->width() > 8192 ||
            texture->height() > 8192) {
            std::abort();
        }
    } catch (const ft::AssetError& e) {
        ft::fuzz::checkLine("a picture refusal", e.what());
    }
    return 0;
}
