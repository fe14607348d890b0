// The tracing categories and their stages in play order, as the stage tool
// describes them (content/tools/written/make_stages.categories.json, which
// it writes beside the scenes): tests that walk every stage take the list
// from there, so a stage added to a category is part of them at once.
#pragma once

#include <string>
#include <vector>

#include "tests/scenario/game_run.h"

namespace ft::scenario {

struct TracingCategory {
    std::string name;                 // the menu's nameGame, the record's stage name
    std::vector<std::string> stages;  // base names, in play order
};

inline json tracingListing() {
    const fs::path file =
        fs::path(FT_SOURCE_DIR) / "content" / "tools" / "written" / "make_stages.categories.json";
    json listing = json::parse(readWhole(file), nullptr, false);
    if (listing.is_discarded() || !listing.contains("categories")) {
        ADD_FAILURE() << "cannot read " << file
                      << " (python3 content/tools/make_stages.py writes it)";
        return json{{"categories", json::array()}, {"slide", ""}};
    }
    return listing;
}

inline std::vector<TracingCategory> tracingCategories() {
    std::vector<TracingCategory> out;
    const json listing = tracingListing();
    for (const json& c : listing["categories"]) {
        out.push_back({c["name"].get<std::string>(), c["stages"].get<std::vector<std::string>>()});
    }
    return out;
}

inline std::vector<std::string> tracingCategoryNames() {
    std::vector<std::string> names;
    for (const TracingCategory& c : tracingCategories()) {
        names.push_back(c.name);
    }
    return names;
}

// The take-turn slide's base name, the scene after a category's last stage
// in take-turn mode.
inline std::string taketurnSlide() {
    return tracingListing()["slide"].get<std::string>();
}

}  // namespace ft::scenario
