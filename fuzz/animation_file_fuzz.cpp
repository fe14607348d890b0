// Animation controller files on any bytes.
#include "fuzz/fuzz_support.h"
#include "platform/animation.h"

// Writes the input to a file and loads it as an animator controller, discarding the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ft::fuzz::fuzzEngine();
    // Lives until the return, so its destructor also checks lines logged during the load.
    const ft::fuzz::RunLog log;
    const auto file = ft::fuzz::inputFile("fuzz.anim.json", data, size);
    try {
        ft::AnimatorController::loadFile(file);
    } catch (const std::exception& e) {
        ft::fuzz::checkLine("an animation file refusal", e.what());
    }
    return 0;
}
