// The child's own pictures: RGBA8 images kept between runs, each under a
// name, as PNG files in the "pictures" folder of the current child's folder
// (children::folder(), beside that child's stored settings), so choosing
// another child shows that child's pictures. While the settings are kept in
// memory only (an engine made in code), so are the pictures.
//
// A name is 1 to 64 letters, digits, '_' or '-'; any other is refused with
// one error line, and nothing is kept or read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

class Scene;

namespace pictures {

// Keeps `rgba` (width * height texels of four bytes, row 0 at the bottom) as
// the picture `name`, replacing one kept before: the new picture is written
// whole, or the old one stays as it was. Returns false, with one error line,
// when it cannot be kept.
bool save(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba);
// Whether a picture is kept under `name`.
bool has(std::string_view name);
// The picture kept under `name` as a texture kept by `owner`; empty when none
// is, or when it cannot be read (one error line).
Ref<Texture> load(Scene& owner, std::string_view name);
// Forgets every kept picture.
void removeAll();

}  // namespace pictures
}  // namespace ft
