// Reading a JSON document with one list handed over entry by entry (how a
// scene file's objects are built while the rest is parsed), and the table of
// object paths the scene reader looks parents and references up in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scenes/json_text.h"
#include "engine/scenes/object_paths.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft::test {
namespace {

using engine::JsonListReader;
using engine::JsonTextError;
using engine::parseJsonText;
using nlohmann::json;

struct Read {
    std::size_t counted = 0;
    std::vector<std::string> entries;  // each as compact JSON, in order
    json rest;
};

Read readObjects(const std::string& text) {
    Read read;
    const JsonListReader reader{"objects", [&](std::size_t n) { read.counted = n; },
                                [&](std::size_t index, json& entry) {
                                    EXPECT_EQ(index, read.entries.size());
                                    read.entries.push_back(entry.dump());
                                }};
    read.rest = parseJsonText(text, reader);
    return read;
}

// The scan's count is the number of entries the parser hands over, whatever
// the entries hold; lists under other keys or deeper are left in place.
TEST(JsonListReader, HandsOverEachEntryOfTheRootsListAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> entries;
        std::string rest;
    };
    const Case cases[] = {
        {"an empty list", R"({"objects": [ ]})", {}, R"({"objects":[]})"},
        {"entries of every kind",
         R"({"version": 1, "objects": [1, "a,]\"[", [2, [3]], {"k": [4, 5]}, null, {}]})",
         {"1", R"("a,]\"[")", "[2,[3]]", R"({"k":[4,5]})", "null", "{}"},
         R"({"objects":[],"version":1})"},
        {"spaces and new lines everywhere",
         "{ \"objects\" :\n[\n {\"a\": 1} ,\n\t{\"b\": 2}\n]\n}",
         {R"({"a":1})", R"({"b":2})"},
         R"({"objects":[]})"},
        {"the list after other lists",
         R"({"before": [1, 2], "objects": [3], "after": [[4]]})",
         {"3"},
         R"({"after":[[4]],"before":[1,2],"objects":[]})"},
        {"the key inside an entry is not the root's",
         R"({"objects": [{"objects": [1, 2]}]})",
         {R"({"objects":[1,2]})"},
         R"({"objects":[]})"},
        {"the key as an object's value, not a list",
         R"({"objects": {"a": [1], "b": {"c": 2}}})",
         {},
         R"({"objects":{"a":[1],"b":{"c":2}}})"},
        {"the key as a scalar",
         R"({"objects": 7, "other": [1]})",
         {},
         R"({"objects":7,"other":[1]})"},
        {"a root that is a list", R"([{"objects": [1]}, [2]])", {}, R"([{"objects":[1]},[2]])"},
        {"a key named like the list inside a string",
         R"({"x": "\"objects\": [1, 2]", "objects": [3]})",
         {"3"},
         R"({"objects":[],"x":"\"objects\": [1, 2]"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readObjects(c.text);
        EXPECT_EQ(read.entries, c.entries);
        EXPECT_EQ(read.counted, c.entries.size());
        EXPECT_EQ(read.rest.dump(), c.rest);
        // The document with the list read whole holds the same entries.
        const json whole = parseJsonText(c.text);
        if (whole.is_object() && whole.contains("objects") && whole["objects"].is_array()) {
            ASSERT_EQ(whole["objects"].size(), c.entries.size());
        }
    }
}

// Every text the whole-document reader refuses is refused with the same
// message, though entries before the fault may have been handed over; the
// scan's refusals (nesting, a key twice) come before any entry, wherever in
// the text they are.
TEST(JsonListReader, RefusesWhatTheWholeReaderRefusesWithItsMessage) {
    struct Case {
        const char* what;
        std::string text;
        bool entriesBefore;  // whether the first entry is handed over first
    };
    const Case cases[] = {
        {"cut short after an entry", R"({"objects": [{"name": "A"}, {"name": )", true},
        {"a stray comma", R"({"objects": [1, 2,]})", true},
        {"a number too large for any double", R"({"objects": [1, 1e400]})", true},
        {"text after the root", R"({"objects": [1]} 2)", true},
        {"nested too deep in a late entry",
         R"({"objects": [1, )" + std::string(120, '[') + std::string(120, ']') + "]}", false},
        {"a key twice in a late entry", R"({"objects": [1, {"a": 1, "a": 2}]})", false},
        {"a key twice after the list", R"({"objects": [1], "v": 1, "v": 2})", false},
        {"a syntax error before a key twice", R"({"objects": [1, ], "v": 1, "v": 2})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string whole;
        try {
            parseJsonText(c.text);
            ADD_FAILURE() << "the whole reader took it";
        } catch (const JsonTextError& e) {
            whole = e.what();
        }
        std::size_t handed = 0;
        const JsonListReader reader{"objects", {}, [&](std::size_t, json&) { ++handed; }};
        try {
            parseJsonText(c.text, reader);
            ADD_FAILURE() << "the list reader took it";
        } catch (const JsonTextError& e) {
            EXPECT_EQ(std::string(e.what()), whole);
        }
        EXPECT_EQ(handed > 0, c.entriesBefore);
    }
}

// What the reader of entries throws ends the parse and comes out as it is,
// even when it is one of the JSON library's own errors.
TEST(JsonListReader, WhatTheEntryReaderThrowsIsPassedOnUnchanged) {
    const std::string text = R"({"objects": [{"a": 1}, 2]})";
    std::size_t handed = 0;
    const JsonListReader refusing{"objects", {}, [&](std::size_t, json&) {
                                      ++handed;
                                      throw std::runtime_error("no room");
                                  }};
    EXPECT_THROW(
        {
            try {
                parseJsonText(text, refusing);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "no room");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(handed, 1u);
    const JsonListReader asking{
        "objects", {}, [](std::size_t, json& entry) { (void)entry.at("missing"); }};
    EXPECT_THROW(parseJsonText(text, asking), json::out_of_range);
}

TEST(ObjectPaths, FindsWhatWasAddedAndRefusesAPathTwice) {
    Scene scene("Paths");
    engine::ObjectPaths paths;
    std::vector<GameObject*> made;
    std::vector<std::string> names;
    // Enough to grow the table several times from no reservation, with
    // paths that share their beginnings.
    for (int i = 0; i < 300; ++i) {
        names.push_back(i % 3 == 0
                            ? "Line" + std::to_string(i / 3)
                            : "Line" + std::to_string(i / 3) + (i % 3 == 1 ? "/Start" : "/Goal"));
        made.push_back(&scene.createObject("O" + std::to_string(i)));
        ASSERT_TRUE(paths.add(names.back(), *made.back())) << names.back();
    }
    EXPECT_EQ(paths.size(), 300u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(paths.find(names[i]), made[i]) << names[i];
    }
    GameObject& other = scene.createObject("Other");
    EXPECT_FALSE(paths.add("Line7/Goal", other));
    EXPECT_EQ(paths.find("Line7/Goal"), made[23]);
    EXPECT_EQ(paths.size(), 300u);
    for (const char* absent : {"", "Line", "Line7/", "line7/Goal", "Line7/Goal/", "Line100"}) {
        EXPECT_EQ(paths.find(absent), nullptr) << absent;
    }
    engine::ObjectPaths none;
    EXPECT_EQ(none.find("Line1"), nullptr);
    none.reserve(10000);
    EXPECT_EQ(none.find("Line1"), nullptr);
    EXPECT_TRUE(none.add("", other));
    EXPECT_EQ(none.find(""), &other);
}

}  // namespace
}  // namespace ft::test
