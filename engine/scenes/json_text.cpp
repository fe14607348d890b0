#include "engine/scenes/json_text.h"

#include <map>
#include <vector>

#include "engine/core/excerpt.h"

namespace ft::engine {
namespace {

// One object or list open in the scan: an object's keys so far, with the
// line each came on.
struct Open {
    bool object = false;
    std::map<std::string_view, int, std::less<>> keys;
};

// The depth and key checks are a scan of the text, before the parser builds
// anything. A key is a string of an object followed by a colon; two keys of
// one object are compared as written (the parser would keep the last one
// silently).
void checkText(std::string_view text) {
    std::vector<Open> open;
    bool inString = false;
    bool escaped = false;
    std::size_t stringStart = 0;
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
                if (open.empty() || !open.back().object) {
                    continue;
                }
                std::size_t next = i + 1;
                while (next < text.size() && (text[next] == ' ' || text[next] == '\t' ||
                                              text[next] == '\r' || text[next] == '\n')) {
                    ++next;
                }
                if (next >= text.size() || text[next] != ':') {
                    continue;
                }
                const std::string_view key = text.substr(stringStart + 1, i - stringStart - 1);
                const auto [at, added] = open.back().keys.emplace(key, line);
                if (!added) {
                    throw JsonTextError(
                        "has the key \"" + excerpt(key) + "\" twice in one object, at line " +
                        std::to_string(at->second) + " and at line " + std::to_string(line));
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            stringStart = i;
        } else if (c == '[' || c == '{') {
            if (static_cast<int>(open.size()) + 1 > kMaxJsonDepth) {
                throw JsonTextError("nests deeper than " + std::to_string(kMaxJsonDepth) +
                                    " levels at line " + std::to_string(line) + ", column " +
                                    std::to_string(i - lineStart + 1));
            }
            open.push_back({c == '{', {}});
        } else if ((c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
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
    checkText(text);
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
