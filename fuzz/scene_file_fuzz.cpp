// The scene file reader with its field codecs, on any bytes: a scene comes
// out or one short refusal does, never a crash, a hang or a leak.
#include "engine/core/scene_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ft::engine::Engine& engine = ft::fuzz::fuzzEngine();
    const ft::fuzz::RunLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ft::engine::readSceneText(text, "fuzz.json", "Fuzz", engine.assets());
    } catch (const std::exception& e) {
        ft::fuzz::checkLine("a scene file refusal", e.what());
    }
    return 0;
}
