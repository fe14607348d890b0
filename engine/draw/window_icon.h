// The window's own icon (the title bar, the task switcher): the same picture
// as the desktop entry's, read from the content folder.
#pragma once

#include <filesystem>

struct SDL_Window;

namespace ft::engine {

// Where the icon lies in a content folder.
inline constexpr const char* kWindowIconFile = "art/icon/fingertrail-64.png";

// Gives `window` the picture in `file` as its icon. A missing or unreadable
// picture leaves the desktop's default icon and says so in one info line:
// the game plays the same without it.
void setWindowIcon(SDL_Window* window, const std::filesystem::path& file);

}  // namespace ft::engine
