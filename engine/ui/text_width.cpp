// ui::textWidth (platform/ui.h): a label's width from its shaped runs, with
// no pixels made.
#include "engine/core/engine.h"
#include "engine/ui/text_render.h"
#include "platform/ui.h"

namespace ft {

float ui::textWidth(std::string_view text, int fontSize, std::string_view font) {
    const std::vector<engine::PlacedRun> runs =
        engine::textRasteriser(engine::Engine::current())
            .layout(text, engine::TextStyle{std::string(font), fontSize, {}});
    return runs.empty() ? 0.0f : static_cast<float>(runs.back().x + runs.back().width);
}

}  // namespace ft
