// The window's icon, from the content folder's PNG (see window_icon.h).
#include "engine/draw/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "platform/log.h"

namespace ft::engine {

void setWindowIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (!window) {
        return;
    }
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> icon(IMG_Load(file.string().c_str()),
                                                                    SDL_FreeSurface);
    // A missing or unreadable icon is logged and the program carries on. The deleter is not called
    // for a null surface.
    if (!icon) {
        log::info("no window icon: cannot read " + file.string() + ": " + IMG_GetError());
        return;
    }
    // SDL keeps its own copy of the pixels, so the surface may be freed on return.
    SDL_SetWindowIcon(window, icon.get());
}

}  // namespace ft::engine
