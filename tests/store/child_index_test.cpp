// The children's index: the move of a single store into the children
// layout and the states a kill can leave it in, a damaged or missing index,
// the leftovers of a cut-short add or remove, and removing one child.
#include "engine/store/child_index.h"

#include <gtest/gtest.h>

#include "engine/core/log_sink.h"
#include "engine/store/settings_store.h"
#include "store_fixture.h"
#include "tests/support/log_text.h"

namespace ft::engine {
namespace {

using namespace store_test;

class ChildIndexTest : public SettingsStoreTest {
protected:
    fs::path data() const { return folder_; }
    fs::path childStore(int id) const {
        return folder_ / "children" / std::to_string(id) / "settings.db";
    }
    // A single store as the game has always kept it, with a key of each type.
    void singleStore() {
        SettingsStore store(folder_ / "settings.db");
        store.setInt("isSharing", 1);
        store.setFloat("Straight.best", 12.5f);
        store.setString("Straight.bestDate", "5/3/2021");
    }
    static std::vector<int> ids(const ChildIndex& index) {
        std::vector<int> list;
        for (const ChildEntry& c : index.children()) {
            list.push_back(c.id);
        }
        return list;
    }
};

void expectSingleStoreKeys(const fs::path& file) {
    SettingsStore store(file);
    EXPECT_EQ(store.values().size(), 3u);
    EXPECT_EQ(store.getInt("isSharing", 0), 1);
    EXPECT_EQ(store.getFloat("Straight.best", 0), 12.5f);
    EXPECT_EQ(store.getString("Straight.bestDate", ""), "5/3/2021");
}

// A data folder with one store is one unnamed child in today's layout, and
// stays so until a second child comes: then the store becomes child 1's
// with every key, the single file goes, and the newcomer starts empty.
TEST_F(ChildIndexTest, TheSingleStoreBecomesTheFirstChildsWhenASecondIsAdded) {
    singleStore();
    fs::create_directories(data() / "pictures");
    writeFile(data() / "pictures" / "Coloring-1.png", "png");
    {
        ChildIndex index(data());
        EXPECT_FALSE(index.split());
        EXPECT_EQ(index.storeFile(1), data() / "settings.db");
        EXPECT_EQ(index.folder(1), data());
        ASSERT_EQ(index.add("Ben", 3), 2);
        EXPECT_TRUE(index.split());
        EXPECT_EQ(ids(index), (std::vector<int>{1, 2}));
        EXPECT_EQ(index.find(2)->name, "Ben");
        EXPECT_EQ(index.find(2)->picture, 3);
    }
    expectSingleStoreKeys(childStore(1));
    EXPECT_EQ(readFile(data() / "children" / "1" / "pictures" / "Coloring-1.png"), "png");
    EXPECT_FALSE(fs::exists(data() / "settings.db"));
    EXPECT_FALSE(fs::exists(data() / "pictures"));
    EXPECT_FALSE(fs::exists(data() / "children.new"));
    EXPECT_TRUE(SettingsStore(childStore(2)).values().empty());

    ChildIndex again(data());
    EXPECT_EQ(ids(again), (std::vector<int>{1, 2}));
    EXPECT_EQ(again.findByName("Ben")->id, 2);
}

// Every state a kill can leave the move in opens as one whole layout: before
// the rename the single store (the half-built new one goes), after it the
// children layout (the single store left behind goes).
TEST_F(ChildIndexTest, AMoveCutShortAtAnyStepLeavesOneWholeLayout) {
    struct Case {
        const char* what;
        bool renamed;        // the new layout was renamed into place
        bool singleRemains;  // the single store is still there
        bool split;          // what the next start sees
    };
    const Case cases[] = {
        {"staging half-built", false, true, false},
        {"renamed, single store not yet removed", true, true, true},
        {"renamed, single store removed", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data());
        singleStore();
        // The move done in a copy of the folder, to take its files from.
        const fs::path done = folder_.string() + "-done";
        fs::remove_all(done);
        fs::copy(data(), done, fs::copy_options::recursive);
        { ASSERT_TRUE(ChildIndex(done).add("Ben", 1)); }
        if (c.renamed) {
            fs::copy(done / "children", data() / "children", fs::copy_options::recursive);
        } else {
            fs::create_directories(data() / "children.new" / "1");
            fs::copy(done / "children" / "1" / "settings.db",
                     data() / "children.new" / "1" / "settings.db");
        }
        if (!c.singleRemains) {
            fs::remove(data() / "settings.db");
        }
        fs::remove_all(done);

        ChildIndex index(data());
        EXPECT_EQ(index.split(), c.split);
        EXPECT_FALSE(fs::exists(data() / "children.new"));
        EXPECT_EQ(fs::exists(data() / "settings.db"), !c.split);
        expectSingleStoreKeys(index.storeFile(1));
        EXPECT_EQ(index.children().size(), c.split ? 2u : 1u);
    }
}

// A damaged index is set aside with one warning and the stores are found
// again, each still whole and with their names and pictures (so a stand's
// --child finds them); a missing one is said once and found again too. A
// child listed before names were kept beside the stores gets theirs at the
// next start.
TEST_F(ChildIndexTest, ADamagedOrMissingIndexIsRebuiltFromTheStoresFound) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        fs::remove_all(data());
        singleStore();
        {
            ChildIndex index(data());
            ASSERT_EQ(index.add("Ben", 5), 2);
            ASSERT_EQ(index.add("Cleo", 6), 3);
            ASSERT_TRUE(index.remove(2));
            ASSERT_TRUE(index.rename(1, "Anna"));
            ASSERT_TRUE(index.setPicture(3, 8));
        }
        fs::remove(data() / "children" / "1" / "child.txt");
        { const ChildIndex restart(data()); }  // the next start puts Anna's back
        const fs::path file = data() / "children" / "index.db";
        if (missing) {
            fs::remove(file);
        } else {
            writeFile(file, "not an index\n");
        }
        LogCapture capture;
        ChildIndex index(data());
        EXPECT_EQ(capture.count(Level::Warning), 1) << test::logText(capture);
        EXPECT_EQ(capture.count(Level::Error), 0) << test::logText(capture);
        EXPECT_EQ(ids(index), (std::vector<int>{1, 3}));
        EXPECT_EQ(index.find(1)->name, "Anna");
        EXPECT_EQ(index.find(3)->name, "Cleo");
        EXPECT_EQ(index.find(3)->picture, 8);
        expectSingleStoreKeys(childStore(1));
        EXPECT_TRUE(fs::exists(childStore(3)));
        // A child added now takes a new id, never a found store's.
        EXPECT_EQ(index.add("Dan", 0), 4);
    }
}

// A folder an intact index does not list is what a kill left of an add
// (before its commit) or a remove (after it), and goes; a listed child's
// store taken away is one warning; removing a child leaves the other stores
// byte for byte, and the last child stays.
TEST_F(ChildIndexTest, RemovingAChildTouchesNoOtherStoreAndLeftoversGo) {
    singleStore();
    {
        ChildIndex index(data());
        ASSERT_EQ(index.add("Ben", 1), 2);
        ASSERT_EQ(index.add("Cleo", 2), 3);
        SettingsStore ben(childStore(2));
        ben.setInt("Straight.count", 4);
    }
    const std::string first = readFile(childStore(1));
    const std::string third = readFile(childStore(3));
    fs::create_directories(data() / "children" / "7");
    writeFile(data() / "children" / "7" / "settings.db", "half made");
    {
        ChildIndex index(data());
        EXPECT_FALSE(fs::exists(data() / "children" / "7"));
    }
    // A store taken away by hand: one warning, the child stays listed.
    const std::string second = readFile(childStore(2));
    fs::remove(childStore(2));
    {
        LogCapture capture;
        ChildIndex index(data());
        EXPECT_EQ(capture.count(Level::Warning, "children/2/settings.db of child 2 is missing"), 1)
            << test::logText(capture);
        EXPECT_EQ(ids(index), (std::vector<int>{1, 2, 3}));
    }
    writeFile(childStore(2), second);
    {
        ChildIndex index(data());
        index.setCurrent(2);
        ASSERT_TRUE(index.remove(2));
        EXPECT_EQ(index.current(), 1) << "the current child's removal makes the first current";
        EXPECT_FALSE(fs::exists(data() / "children" / "2"));
        EXPECT_EQ(readFile(childStore(1)), first);
        EXPECT_EQ(readFile(childStore(3)), third);
        EXPECT_TRUE(index.remove(3));
        EXPECT_FALSE(index.remove(1)) << "the last child stays";
        EXPECT_FALSE(index.remove(9));
    }
    EXPECT_EQ(ids(ChildIndex(data())), (std::vector<int>{1}));
}

// Names, pictures and the limit of twelve, each change saved as it is made.
TEST_F(ChildIndexTest, ChangesAreSavedAndLimitsHold) {
    {
        ChildIndex index(data());
        ASSERT_TRUE(index.rename(1, "Anna"));
        ASSERT_TRUE(index.setPicture(1, 4));
        for (int n = 2; n <= ChildIndex::kMaxChildren; ++n) {
            ASSERT_TRUE(index.add("", n));
        }
        EXPECT_FALSE(index.add("Thirteen", 0));
        EXPECT_FALSE(index.rename(1, std::string(ChildIndex::kMaxNameBytes + 1, 'a')));
        EXPECT_FALSE(index.rename(99, "Nobody"));
        EXPECT_FALSE(index.setPicture(1, -1));
        index.setCurrent(5);
    }

    ChildIndex again(data());
    EXPECT_EQ(again.children().size(), 12u);
    EXPECT_EQ(again.find(1)->name, "Anna");
    EXPECT_EQ(again.find(1)->picture, 4);
    EXPECT_EQ(again.current(), 5);
}

// An index made by hand: an id written two ways is one child, and a next
// id past the largest a folder can be named by (up to the int's end, where
// one more would overflow) gives the first free id instead.
TEST_F(ChildIndexTest, AnIndexMadeByHandKeepsIdsTheFoldersCanName) {
    ASSERT_TRUE(ChildIndex(data()).rename(1, "Anna"));
    for (const int next : {1'000'000'000, 2'147'483'647}) {
        SCOPED_TRACE(next);
        {
            SettingsStore index(data() / "children" / "index.db");
            index.setInt("Child.01.Picture", 3);
            index.setInt("Children.NextId", next);
        }
        ChildIndex index(data());
        EXPECT_EQ(ids(index), (std::vector<int>{1}));
        const std::optional<int> ben = index.add("Ben", 1);
        ASSERT_EQ(ben, 2);
        EXPECT_TRUE(fs::exists(childStore(2)));
        ASSERT_TRUE(index.remove(2));
    }
}

// Two copies of the game on one data folder (a classroom stand), each with
// the index it read at its start: each change is made on the index as it
// is on disk, so neither undoes the other's, no child's store is taken over,
// two starting as one new name make one child, and a child playing in the
// other copy is not removed under them.
TEST_F(ChildIndexTest, TwoCopiesOnOneFolderKeepEachOthersChanges) {
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "from the single store" : "from the children layout");
        fs::remove_all(data());
        singleStore();
        if (!single) {
            ASSERT_TRUE(ChildIndex(data()).rename(1, "Anna"));
        }
        ChildIndex first(data());
        ChildIndex second(data());
        const std::optional<int> ben = first.add("Ben", 1);
        ASSERT_TRUE(ben);
        { SettingsStore(childStore(*ben)).setInt("Sharing", 0); }
        const std::optional<int> cleo = second.add("Cleo", 2);
        ASSERT_TRUE(cleo);
        EXPECT_NE(*cleo, *ben);
        EXPECT_EQ(SettingsStore(childStore(*ben)).getInt("Sharing", 1), 0) << "Ben's store kept";
        ASSERT_TRUE(first.rename(*ben, "Benny"));
        EXPECT_EQ(ChildIndex(data()).children().size(), 3u) << "Cleo is still listed";
        EXPECT_EQ(ChildIndex(data()).findByName("Cleo")->id, *cleo);

        bool full = true;
        const auto same = [](std::string_view a, std::string_view b) { return a == b; };
        const std::optional<int> dan = first.findOrAdd("Dan", same, false, full);
        EXPECT_EQ(second.findOrAdd("Dan", same, false, full), dan) << "one Dan, not two";
        EXPECT_FALSE(full);
        EXPECT_EQ(ids(ChildIndex(data())).size(), 4u);

        SettingsStore playing(childStore(*cleo));
        EXPECT_FALSE(first.remove(*cleo)) << "Cleo plays in the other copy";
        EXPECT_TRUE(fs::exists(childStore(*cleo)));
        ASSERT_TRUE(second.remove(*dan));
        first.setCurrent(*dan);
        EXPECT_NE(first.current(), *dan) << "Dan was removed by the other copy";
        EXPECT_EQ(first.find(*dan), nullptr);
        ChildIndex again(data());
        EXPECT_EQ(again.children().size(), 3u);
        EXPECT_EQ(again.findByName("Benny")->id, *ben);
        expectSingleStoreKeys(again.storeFile(1));
    }
}

// The single store cannot move while another copy plays on it (that copy
// would go on saving into a file the move deletes): one error, the store
// as it was; once that copy has closed, the move is made.
TEST_F(ChildIndexTest, TheSingleStoreDoesNotMoveWhileAnotherCopyPlaysOnIt) {
    singleStore();
    ChildIndex index(data());
    {
        const SettingsStore playing(data() / "settings.db");
        LogCapture capture;
        EXPECT_FALSE(index.add("Ben", 1));
        EXPECT_FALSE(index.rename(1, "Anna"));
        EXPECT_EQ(capture.count(Level::Error, "another copy of the game is playing"), 2)
            << test::logText(capture);
        EXPECT_FALSE(index.split());
        EXPECT_FALSE(fs::exists(data() / "children"));
    }
    expectSingleStoreKeys(data() / "settings.db");
    EXPECT_EQ(index.add("Ben", 1), 2);
    expectSingleStoreKeys(childStore(1));
}

// A children folder that cannot be made keeps the single store as it was,
// with one error, and the add reports that it failed.
TEST_F(ChildIndexTest, AMoveThatCannotBeMadeKeepsTheSingleStore) {
    singleStore();
    writeFile(data() / "children", "a file where the folder goes");
    LogCapture capture;
    ChildIndex index(data());
    EXPECT_FALSE(index.add("Ben", 1));
    EXPECT_FALSE(index.split());
    EXPECT_EQ(index.children().size(), 1u);
    EXPECT_EQ(capture.count(Level::Error), 1) << test::logText(capture);
    EXPECT_FALSE(fs::exists(data() / "children.new"));
    expectSingleStoreKeys(data() / "settings.db");
}

}  // namespace
}  // namespace ft::engine
