// Stage scene names: a base name, "." and a screen-shape code ("18_10",
// "16_9" or "4_3"). The launcher builds them here and the drawing stages read
// the code back here, so the two can never disagree on the form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ft::flow {

// The screen-shape code for a camera aspect (width / height), or an empty
// code below 1.3. The aspect is the camera's single-precision value, widened
// before it meets the double constants, so 1.8f (1.79999995) is a "16_9" and
// 1.3f (1.29999995) has no code.
struct ScreenShape {
    std::string_view code;  // "18_10", "16_9", "4_3" or empty
    int logNumber = 0;      // 18, 16, 4, or 0 when there is no code
};
ScreenShape screenShapeFor(float aspect);

// base + "." + code; just the base when the code is empty.
std::string shapedSceneName(std::string_view base, std::string_view code);

// The second "."-separated piece of a scene name (the text between its first
// "." and the next "." or the end), or nothing when the name has no ".".
std::optional<std::string> sceneShapeCode(std::string_view sceneName);

}  // namespace ft::flow
