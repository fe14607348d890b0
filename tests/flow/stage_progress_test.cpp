// The progress stars of a category: done, this one and the ones to come, for
// stages played in order and for the colouring pictures played in any order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/stage_progress.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "tests/flow/flow_fixture.h"

namespace ft::flow::test {
namespace {

class StageProgressStars : public FlowFixture {
protected:
    Ref<Sprite> picture() {
        return Sprite::create(*menu_, Texture::create(*menu_, 4, 4), {0, 0, 4, 4}, {0.5f, 0.5f},
                              100);
    }
    // `count` stars, this stage `stage`; returns what each star shows, as
    // 'd' (done), 'c' (this one) or 't' (to come), before and after the reward.
    std::pair<std::string, std::string> shown(int count, int stage,
                                              const std::vector<std::string>& flags = {}) {
        GameObject& o = dormant("Progress");
        auto& progress = o.addComponent<StageProgress>();
        progress.done = picture();
        progress.current = picture();
        progress.todo = picture();
        for (int i = 0; i < count; ++i) {
            progress.stars.emplace_back(menu_->createObject("Star").addComponent<Image>());
        }
        progress.stage = stage;
        progress.doneFlags = flags;
        GameObject& reward = menu_->createObject("Reward");
        reward.setActive(false);
        progress.reward = reward;
        o.setActive(true);
        const auto read = [&] {
            std::string s;
            for (const auto& star : progress.stars) {
                const Sprite* p = star->sprite.get();
                s += p == progress.done.get() ? 'd' : p == progress.current.get() ? 'c' : 't';
            }
            return s;
        };
        frame();
        const std::string before = read();
        reward.setActive(true);
        frame();
        return {before, read()};
    }
};

TEST_F(StageProgressStars, FillTheStagesDoneAndThisOneAtItsReward) {
    struct Case {
        int count, stage;
        std::vector<std::string> flags;
        std::vector<int> stored;  // the flags stored as 1
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {3, 0, {}, {}, "ctt", "dtt"},
        {3, 1, {}, {}, "dct", "ddt"},
        {4, 3, {}, {}, "dddc", "dddd"},
        // Pictures in any order: the flags say which are done.
        {3, 1, {"AlarmClock", "Ball", "Fan"}, {}, "tct", "tdt"},
        {3, 0, {"AlarmClock", "Ball", "Fan"}, {2}, "ctd", "dtd"},
        {3, 2, {"AlarmClock", "Ball", "Fan"}, {0, 2}, "dtd", "dtd"},  // coloured again
    };
    for (const Case& c : cases) {
        settings::deleteAll();
        for (int i : c.stored) {
            settings::setInt(c.flags[static_cast<std::size_t>(i)], 1);
        }
        const auto [before, after] = shown(c.count, c.stage, c.flags);
        EXPECT_EQ(before, c.before) << c.count << " stars, stage " << c.stage;
        EXPECT_EQ(after, c.after) << c.count << " stars, stage " << c.stage;
    }
}

}  // namespace
}  // namespace ft::flow::test
