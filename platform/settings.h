// Stored settings: int, float and string values by key that outlive the run.
// Reads come from memory; a write is seen by every later read at once and
// reaches disk with the other writes of its frame at the end of that frame.
// Reading a key as another type than it holds gives that read's default.
#pragma once

#include <string>
#include <string_view>

namespace ft::settings {

int getInt(std::string_view key, int fallback = 0);
float getFloat(std::string_view key, float fallback = 0.0f);
std::string getString(std::string_view key, std::string_view fallback = {});
void setInt(std::string_view key, int value);
void setFloat(std::string_view key, float value);
void setString(std::string_view key, std::string_view value);
bool hasKey(std::string_view key);
void deleteKey(std::string_view key);
void deleteAll();

}  // namespace ft::settings
