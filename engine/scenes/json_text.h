// JSON text from outside (scene files, animation controllers, data files)
// read with limits, and JSON values quoted in messages without echoing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/file_io.h"  // kMaxJsonFileBytes

namespace ft::engine {

// Deeper than any file of ours by far: a scene nests about six levels. A
// value nested tens of thousands of levels deep would overflow the stack of
// whatever walks it recursively (serialising it into a message did).
inline constexpr int kMaxJsonDepth = 100;

class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text`, refusing (JsonTextError, "is not valid JSON: ...",
// "nests deeper than 100 levels at line L, column C" or "has the key "K"
// twice in one object, at line L and at line M") before anything is built
// from a value nested deeper than kMaxJsonDepth or an object that has a key
// twice.
nlohmann::json parseJsonText(std::string_view text);

// The entries of one list of a document handed over as they are read.
struct JsonListReader {
    // The key, in the root object, of the list whose entries are handed over.
    std::string_view key;
    // Called once the scan has checked the text, before anything is parsed,
    // with the number of entries the list holds (0 when the text has no such
    // list).
    std::function<void(std::size_t entries)> counted;
    // Called with each entry as soon as it is parsed, in order, and the
    // entry's index; the entry is not kept in the document.
    std::function<void(std::size_t index, nlohmann::json& entry)> take;
};

// Parses `text` as parseJsonText does and refuses the same texts with the
// same messages, but hands each entry of the root object's list `reader.key`
// to reader.take as it is read and leaves that list empty in the value
// returned: a long list is never held whole, only one entry of it at a time.
// The entries are handed over while the rest of the text is parsed, so a
// text refused for its syntax may have had entries handed over first.
nlohmann::json parseJsonText(std::string_view text, const JsonListReader& reader);

// `value` as compact JSON cut after about `maxBytes` bytes, with strings
// escaped as excerpt() does: for quoting a value a file got wrong. Never
// serialises more of the value than it shows.
std::string excerptJson(const nlohmann::json& value, std::size_t maxBytes = 64);

}  // namespace ft::engine
