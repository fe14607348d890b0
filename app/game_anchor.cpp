// Keeps the game's object library non-empty before any game folder has
// components; it holds nothing.
namespace ft::app {
[[maybe_unused]] static const int kGameObjectsAnchor = 0;
}
