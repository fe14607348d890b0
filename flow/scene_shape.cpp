// Stage scene names and screen-shape codes.
#include "flow/scene_shape.h"

namespace ft::flow {

// Maps a camera aspect to a shape code, appends that code to a base scene name, and cuts it back
// out of such a name. Thresholds run from widest down, so 1.78 fails 1.8 and gives "16_9".
ScreenShape screenShapeFor(float aspect) {
    const double wide = static_cast<double>(aspect);
    if (wide >= 1.8) {
        return {"18_10", 18};
    }
    if (wide >= 1.7) {
        return {"16_9", 16};
    }
    if (wide >= 1.3) {
        return {"4_3", 4};
    }
    return {};
}

std::string shapedSceneName(std::string_view base, std::string_view code) {
    std::string name(base);
    if (!code.empty()) {
        name += '.';
        name += code;
    }
    return name;
}

std::optional<std::string> sceneShapeCode(std::string_view sceneName) {
    const std::size_t first = sceneName.find('.');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = sceneName.substr(first + 1);
    // With no second dot, find returns npos and substr keeps the whole rest; "Stage." gives an
    // empty string, not nullopt.
    return std::string(rest.substr(0, rest.find('.')));
}

}  // namespace ft::flow
