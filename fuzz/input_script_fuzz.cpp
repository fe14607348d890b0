// The input script reader on any bytes, and the replay of what it accepts.
#include "engine/core/input_script.h"
#include "engine/core/input_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ft::fuzz::RunLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto script = ft::engine::InputScript::parse(text, "fuzz.script");
        // Replaying the first frames must hold whatever the script accepted.
        ft::engine::InputState input;
        const long long last = std::min(script.lastFrame(), 200LL);
        for (long long frame = 0; frame <= last; ++frame) {
            script.feed(frame, input);
            input.beginFrame();
        }
    } catch (const std::exception& e) {
        ft::fuzz::checkLine("an input script refusal", e.what());
    }
    return 0;
}
