#include "engine/scenes/json_text.h"

#include "engine/core/excerpt.h"

namespace ft::engine {
namespace {

// The depth check is a scan of the text, before the parser builds anything.
void checkDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                throw JsonTextError("nests deeper than " + std::to_string(kMaxJsonDepth) +
                                    " levels at line " + std::to_string(line) + ", column " +
                                    std::to_string(i - lineStart + 1));
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

void put(const nlohmann::json& v, std::string& out, std::size_t limit) {
    if (out.size() > limit) {
        return;
    }
    const auto room = [&] { return out.size() < limit ? limit - out.size() : 0; };
    switch (v.type()) {
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.items()) {
                if (out.size() > limit) {
                    break;
                }
                out += first ? "\"" : ", \"";
                first = false;
                out += excerpt(key, room()) + "\": ";
                put(item, out, limit);
            }
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : v) {
                if (out.size() > limit) {
                    break;
                }
                out += first ? "" : ", ";
                first = false;
                put(item, out, limit);
            }
            out += ']';
            return;
        }
        case nlohmann::json::value_t::string:
            out += '"' + excerpt(v.get_ref<const std::string&>(), room()) + '"';
            return;
        default:
            out += v.dump();  // a number, true, false or null: short
            return;
    }
}

}  // namespace

nlohmann::json parseJsonText(std::string_view text) {
    checkDepth(text);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers too large for any double.
        throw JsonTextError("is not valid JSON: " + singleLine(e.what(), 240));
    }
}

std::string excerptJson(const nlohmann::json& value, std::size_t maxBytes) {
    std::string out;
    put(value, out, maxBytes);
    if (out.size() > maxBytes) {
        out.resize(maxBytes);
        out += "...";
    }
    return out;
}

}  // namespace ft::engine
