// The soak's order of visits: the tour sees every scene at every shape in
// every language once,
// within the frames it is given, and the visits after it are those of a run
// without a tour; the visits add up to the run's count of frames.
#include "reliability/soak_plan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <tuple>
#include <vector>

namespace ft::reliability {
namespace {

long long total(const std::vector<Visit>& visits) {
    return std::accumulate(visits.begin(), visits.end(), 0LL,
                           [](long long sum, const Visit& v) { return sum + v.frames; });
}

TEST(SoakPlan, TheTourSeesEachSceneShapeAndLanguageOnceThenTheRoundsGoOnAsWithoutIt) {
    struct Case {
        const char* name;
        std::size_t scenes;
        std::size_t shapes;
        std::size_t languages;
        long long tour;
        long long perScene;
        long long frames;
    };
    for (const Case& c :
         {Case{"the long soak", 76, 3, 3, 14, 300, 1'000'000},
          Case{"a run shorter than one round", 76, 3, 3, 14, 300, 10'000},
          Case{"one scene", 1, 3, 2, 5, 7, 100}, Case{"no tour", 5, 3, 3, 0, 10, 1'000}}) {
        SCOPED_TRACE(c.name);
        const std::vector<Visit> visits =
            soakVisits(c.scenes, c.shapes, c.languages, c.tour, c.perScene, c.frames);
        EXPECT_EQ(total(visits), c.frames);
        const std::size_t toured = c.tour > 0 ? c.scenes * c.shapes * c.languages : 0;
        ASSERT_GE(visits.size(), toured);
        std::set<std::tuple<std::size_t, std::size_t, std::size_t>> seen;
        for (std::size_t i = 0; i < toured; ++i) {
            EXPECT_TRUE(visits[i].tour);
            EXPECT_EQ(visits[i].frames, c.tour);
            EXPECT_EQ(visits[i].endsRound, i == toured - 1);
            seen.insert({visits[i].scene, visits[i].shape, visits[i].language});
        }
        EXPECT_EQ(seen.size(), toured);
        // After the tour: the visits of a run without one, to the end.
        const long long tourFrames = static_cast<long long>(toured) * c.tour;
        const std::vector<Visit> plain =
            soakVisits(c.scenes, c.shapes, c.languages, 0, c.perScene, c.frames - tourFrames);
        ASSERT_EQ(visits.size() - toured, plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const Visit& v = visits[toured + i];
            EXPECT_FALSE(v.tour);
            EXPECT_EQ(v.scene, i % c.scenes);
            EXPECT_EQ(v.shape, (i / c.scenes) % c.shapes);
            EXPECT_EQ(v.endsRound, v.scene == c.scenes - 1);
            EXPECT_EQ(v.frames, i + 1 < plain.size() ? c.perScene : plain.back().frames);
        }
    }
}

TEST(SoakPlan, ARunCutShortInsideTheTourEndsThere) {
    const std::vector<Visit> visits = soakVisits(10, 3, 1, 40, 300, 100);
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits.back().frames, 20);
    EXPECT_TRUE(visits.back().tour);
    EXPECT_TRUE(soakVisits(0, 3, 1, 40, 300, 100).empty());
}

}  // namespace
}  // namespace ft::reliability
