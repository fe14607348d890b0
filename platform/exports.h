// Files a grown-up takes away (the children's records as a table, their
// charts as pictures), written whole into the "export" folder of the data
// folder all the children share; a file there of the same name is replaced.
// A name is 1 to 64 letters, digits, '_', '-' or '.', not starting with '.';
// any other is refused with one error line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ft::exports {

// The folder written into; empty when the settings live in memory only, and
// then nothing is written.
std::string folder();
// Each returns the path written, or an empty text after one error line.
std::string writeText(std::string_view name, std::string_view bytes);
// `rgba`: width * height texels of four bytes, row 0 at the bottom.
std::string writePicture(std::string_view name, int width, int height,
                         const std::vector<std::uint8_t>& rgba);
// Removes a file an earlier export wrote that this one does not, so the
// folder never shows what is no longer so; true when it is gone (or was
// never there), false after one error line.
bool removeFile(std::string_view name);

}  // namespace ft::exports
