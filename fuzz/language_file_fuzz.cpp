// Language files (the per-language sprites and texts of a screen element) on any bytes.
#include "fuzz/fuzz_support.h"
#include "language/language_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ft::fuzz::fuzzEngine();
    const ft::fuzz::RunLog log;
    const auto file = ft::fuzz::inputFile("fuzz.language.json", data, size);
    try {
        ft::language::LanguageObject::loadFile(file);
    } catch (const std::exception& e) {
        ft::fuzz::checkLine("a language file refusal", e.what());
    }
    return 0;
}
