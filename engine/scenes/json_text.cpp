#include "engine/scenes/json_text.h"

#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/excerpt.h"

namespace ft::engine {
namespace {

// One object or list open in the scan: an object's keys so far, with the
// line each came on.
struct Open {
    bool object = false;
    std::map<std::string_view, int, std::less<>> keys;
    // The list under the root object's key whose entries are counted.
    bool counted = false;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The depth and key checks are a scan of the text, before the parser builds
// anything. A key is a string of an object followed by a colon; two keys of
// one object are compared as written (the parser would keep the last one
// silently). Returns the number of entries of the list under the root
// object's key `listKey` (if there is one), seen in the same scan.
std::size_t checkText(std::string_view text, std::string_view listKey = {}) {
    std::vector<Open> open;
    std::string_view rootKey;  // the root object's latest key
    bool entryNext = false;    // in the counted list, the next value is an entry
    std::size_t entries = 0;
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
                while (next < text.size() && isSpace(text[next])) {
                    ++next;
                }
                if (next >= text.size() || text[next] != ':') {
                    continue;
                }
                const std::string_view key = text.substr(stringStart + 1, i - stringStart - 1);
                if (open.size() == 1) {
                    rootKey = key;
                }
                const auto [at, added] = open.back().keys.emplace(key, line);
                if (!added) {
                    throw JsonTextError(
                        "has the key \"" + excerpt(key) + "\" twice in one object, at line " +
                        std::to_string(at->second) + " and at line " + std::to_string(line));
                }
            }
            continue;
        }
        if (!open.empty() && open.back().counted && !isSpace(c)) {
            if (c == ',') {
                entryNext = true;
            } else if (entryNext && c != ']') {
                ++entries;
                entryNext = false;
            }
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
            const bool counted = c == '[' && open.size() == 1 && open.back().object &&
                                 !listKey.empty() && rootKey == listKey;
            open.push_back({c == '{', {}, counted});
            entryNext = entryNext || counted;
        } else if ((c == ']' || c == '}') && !open.empty()) {
            entryNext = entryNext && !open.back().counted;
            open.pop_back();
        }
    }
    return entries;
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

// Builds the document as the parser reads it, as the library's own builder
// does, except that each entry of the root object's list `reader.key` goes
// to reader.take once it is read and is then dropped from the list. (The
// library's parser with a callback could drop entries too, but it looks
// through a parent's whole list each time an object in it ends, which is
// quadratic in a list of thousands of objects.)
class ListReader {
public:
    using json = nlohmann::json;

    ListReader(json& root, const JsonListReader& reader) : root_(root), reader_(reader) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) { return add(value); }
    bool binary(json::binary_t& value) { return add(std::move(value)); }

    bool start_object(std::size_t) {
        open_.push_back(&place(json::value_t::object));
        return true;
    }
    bool key(std::string& key) {
        if (open_.size() == 1) {
            atKey_ = key == reader_.key;
        }
        slot_ = &open_.back()->get_ref<json::object_t&>()[key];
        return true;
    }
    bool end_object() { return close(); }

    bool start_array(std::size_t) {
        const bool listed = open_.size() == 1 && open_.back()->is_object() && atKey_;
        json& made = place(json::value_t::array);
        if (listed) {
            list_ = &made;
        }
        open_.push_back(&made);
        return true;
    }
    bool end_array() {
        if (open_.back() == list_) {
            list_ = nullptr;
        }
        return close();
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

    // What take threw, if it threw.
    std::exception_ptr taken() const { return taken_; }

private:
    // Puts `value` where the parser is: the root, the end of the open list,
    // or the open object's latest key.
    json& place(json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        json& in = *open_.back();
        if (in.is_array()) {
            auto& items = in.get_ref<json::array_t&>();
            items.push_back(std::move(value));
            return items.back();
        }
        *slot_ = std::move(value);
        return *slot_;
    }

    template <class Value>
    bool add(Value&& value) {
        place(json(std::forward<Value>(value)));
        if (list_ && open_.back() == list_) {
            handOver();
        }
        return true;
    }

    bool close() {
        open_.pop_back();
        if (list_ && !open_.empty() && open_.back() == list_) {
            handOver();
        }
        return true;
    }

    // The list's last entry is complete: to take, then out of the list.
    void handOver() {
        auto& items = list_->get_ref<json::array_t&>();
        try {
            reader_.take(index_++, items.back());
        } catch (...) {
            taken_ = std::current_exception();
            throw;
        }
        items.pop_back();
    }

    json& root_;
    const JsonListReader& reader_;
    std::vector<json*> open_;  // the objects and lists being read, outermost first
    json* slot_ = nullptr;     // the value of the open object's latest key
    json* list_ = nullptr;     // the list whose entries are handed over, while open
    bool atKey_ = false;       // the root object's latest key is the list's
    std::size_t index_ = 0;
    std::exception_ptr taken_;
};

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

nlohmann::json parseJsonText(std::string_view text, const JsonListReader& reader) {
    const std::size_t entries = checkText(text, reader.key);
    if (reader.counted) {
        reader.counted(entries);
    }
    nlohmann::json root;
    ListReader sax(root, reader);
    try {
        nlohmann::json::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception& e) {
        if (sax.taken()) {
            std::rethrow_exception(sax.taken());
        }
        throw JsonTextError("is not valid JSON: " + singleLine(e.what(), 240));
    }
    return root;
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
