// The asset cache: what it lets go of and what it must keep, and lookups from
// several threads while files are being decoded.
#include "engine/core/asset_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_manager.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "tests/core/engine_fixture.h"
#include "tests/support/test_dir.h"

namespace ft::test {
namespace {

using namespace std::chrono_literals;

// An asset that may refer to another one, as a sprite refers to its texture.
struct Note : Asset {
    Ref<Note> other;
};

// Notes read from a folder of empty files, counting their decodes; `hold`
// runs inside the decode of every note, for the tests to stop it there.
class NoteFiles {
public:
    NoteFiles() : dir_(freshTestDir("ft-cache")) {}
    ~NoteFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::filesystem::path& dir() const { return dir_; }
    void add(const std::string& name) const { std::ofstream(dir_ / name) << name; }

    int decodes(const std::string& name) {
        std::lock_guard lock(mutex_);
        return decodes_[name];
    }

    // The kind; `refersTo` names, by file name, the note a note loads inside
    // its own decode.
    AssetKind kind(engine::AssetCache& cache, std::map<std::string, std::string> refersTo = {}) {
        return AssetKind{
            "Note", std::type_index(typeid(Note)),
            [this, &cache, refersTo](const std::filesystem::path& file) -> std::unique_ptr<Asset> {
                const std::string name = file.filename().string();
                {
                    std::lock_guard lock(mutex_);
                    ++decodes_[name];
                }
                if (hold) {
                    hold(name);
                }
                auto note = std::make_unique<Note>();
                if (auto it = refersTo.find(name); it != refersTo.end()) {
                    note->other =
                        Ref<Note>(static_cast<Note*>(&cache.load(*kinds_.at(&cache), it->second)));
                }
                if (name.starts_with("bad")) {
                    throw std::runtime_error("not a note");
                }
                return note;
            }};
    }
    // The kind a cache's notes refer with (kept alive beside the cache).
    void remember(engine::AssetCache& cache, const AssetKind& kind) { kinds_[&cache] = &kind; }

    std::function<void(const std::string&)> hold;

private:
    std::filesystem::path dir_;
    std::mutex mutex_;
    std::map<std::string, int> decodes_;
    std::map<engine::AssetCache*, const AssetKind*> kinds_;
};

Ref<Note> load(engine::AssetCache& cache, const AssetKind& kind, const std::string& name) {
    return Ref<Note>(static_cast<Note*>(&cache.load(kind, name)));
}

TEST(AssetCache, LetsGoOfWhatNothingRefersToAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::size_t keptUnused;
        // Run against a cache with notes a..e on disk; returns the notes
        // expected to be decoded again when asked for after the releases.
        std::function<std::vector<std::string>(engine::AssetCache&, const AssetKind&,
                                               std::vector<Ref<Note>>&)>
            run;
        std::vector<std::string> decodedAgain;
    };
    const std::vector<Case> cases = {
        {"a note with a Ref stays, one without goes",
         0,
         [](auto& cache, const auto& kind, auto& held) {
             held.push_back(load(cache, kind, "a"));
             cache.load(kind, "b");
             cache.releaseUnused();  // b was handed out since the last call
             cache.releaseUnused();
             return std::vector<std::string>{"a", "b"};
         },
         {"b"}},
        {"a note handed out since the last release is kept once",
         0,
         [](auto& cache, const auto& kind, auto&) {
             cache.releaseUnused();
             cache.load(kind, "a");
             EXPECT_EQ(cache.releaseUnused(), 0u);
             EXPECT_EQ(cache.size(), 1u);
             return std::vector<std::string>{};
         },
         {}},
        {"the newest unused notes are kept up to the bound",
         2,
         [](auto& cache, const auto& kind, auto&) {
             for (const char* name : {"c", "a", "e", "b", "d"}) {
                 cache.load(kind, name);
             }
             cache.releaseUnused();
             EXPECT_EQ(cache.releaseUnused(), 3u);
             return std::vector<std::string>{"a", "b", "c", "d", "e"};
         },
         {"a", "c", "e"}},
        {"a Watch does not keep a note",
         0,
         [](auto& cache, const auto& kind, auto&) {
             Watch<Asset> watch(&cache.load(kind, "a"));
             cache.releaseUnused();
             EXPECT_TRUE(watch.alive());
             cache.releaseUnused();
             EXPECT_FALSE(watch.alive());
             return std::vector<std::string>{"a"};
         },
         {"a"}},
        {"an asset only a kept note refers to is kept too",
         1,
         [](auto& cache, const auto& kind, auto&) {
             cache.load(kind, "c");  // refers to d
             cache.releaseUnused();
             cache.releaseUnused();
             EXPECT_EQ(cache.size(), 2u);
             return std::vector<std::string>{"c", "d"};
         },
         {}},
        {"what a released note referred to goes with it",
         0,
         [](auto& cache, const auto& kind, auto&) {
             cache.load(kind, "c");  // refers to d
             cache.releaseUnused();
             EXPECT_EQ(cache.releaseUnused(), 2u);
             EXPECT_EQ(cache.size(), 0u);
             return std::vector<std::string>{"c", "d"};
         },
         {"c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoteFiles files;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            files.add(name);
        }
        engine::AssetCache cache(files.dir(), c.keptUnused);
        const AssetKind kind = files.kind(cache, {{"c", "d"}});
        files.remember(cache, kind);
        std::vector<Ref<Note>> held;
        const std::vector<std::string> asked = c.run(cache, kind, held);
        std::map<std::string, int> before;
        for (const std::string& name : asked) {
            before[name] = files.decodes(name);
        }
        std::vector<std::string> again;
        for (const std::string& name : asked) {
            Ref<Note> note = load(cache, kind, name);
            EXPECT_EQ(note->path(), name);
            if (files.decodes(name) > before[name]) {
                again.push_back(name);
            }
        }
        EXPECT_EQ(again, c.decodedAgain);
        for (const Ref<Note>& note : held) {
            EXPECT_TRUE(note.alive());
        }
    }
}

// Threads that all ask for the same new note while its decode is held get
// one decode and one asset.
TEST(AssetCache, OneDecodeForThreadsAskingForTheSameNewAsset) {
    NoteFiles files;
    files.add("a");
    engine::AssetCache cache(files.dir());
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    files.hold = [gate](const std::string&) { gate.wait(); };
    const AssetKind kind = files.kind(cache);
    std::vector<std::future<Asset*>> asks;
    for (int i = 0; i < 8; ++i) {
        asks.push_back(std::async(std::launch::async, [&] { return &cache.load(kind, "a"); }));
    }
    std::this_thread::sleep_for(20ms);  // let most of them reach the cache
    open.set_value();
    std::vector<Asset*> got;
    for (auto& ask : asks) {
        got.push_back(ask.get());
    }
    EXPECT_EQ(files.decodes("a"), 1);
    for (Asset* asset : got) {
        EXPECT_EQ(asset, got.front());
    }
    EXPECT_EQ(cache.size(), 1u);
}

// While one thread is stuck decoding a file, another finds what is cached
// and decodes other files; a failed decode reaches every thread waiting for
// it and is not cached.
TEST(AssetCache, LookupsDoNotWaitForAnotherThreadsDecode) {
    NoteFiles files;
    for (const char* name : {"a", "b", "slow", "bad"}) {
        files.add(name);
    }
    engine::AssetCache cache(files.dir());
    const AssetKind kind = files.kind(cache);
    Asset& a = cache.load(kind, "a");

    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::promise<void> slowStarted;
    std::promise<void> badStarted;
    files.hold = [&](const std::string& name) {
        if (name == "slow") {
            slowStarted.set_value();
            gate.wait();
        } else if (name == "bad") {
            badStarted.set_value();
            gate.wait();
        }
    };
    auto slow = std::async(std::launch::async, [&] { return &cache.load(kind, "slow"); });
    slowStarted.get_future().wait();
    auto bad = std::async(std::launch::async, [&] { return &cache.load(kind, "bad"); });
    badStarted.get_future().wait();
    auto badToo = std::async(std::launch::async, [&] { return &cache.load(kind, "bad"); });
    // The second lookup of "bad" must be waiting for the first one's decode
    // before that decode fails; otherwise it would rightly decode again.
    for (int tries = 0; cache.waiting() < 1 && tries < 10000; ++tries) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(cache.waiting(), 1u);

    // A hang here, not a slow answer, is the fault: the wait only stops the
    // test from hanging when the lookups block on the held decodes.
    auto cached = std::async(std::launch::async, [&] { return &cache.load(kind, "a"); });
    auto other = std::async(std::launch::async, [&] { return &cache.load(kind, "b"); });
    const bool cachedAnswered = cached.wait_for(10s) == std::future_status::ready;
    const bool otherAnswered = other.wait_for(10s) == std::future_status::ready;
    EXPECT_EQ(cache.size(), 2u) << "a and b; slow and bad are still being decoded";
    open.set_value();
    ASSERT_TRUE(cachedAnswered);
    ASSERT_TRUE(otherAnswered);
    EXPECT_EQ(cached.get(), &a);
    EXPECT_EQ(other.get()->path(), "b");
    EXPECT_EQ(slow.get()->path(), "slow");
    EXPECT_THROW(bad.get(), AssetError);
    EXPECT_THROW(badToo.get(), AssetError);
    EXPECT_EQ(files.decodes("bad"), 1);
    EXPECT_EQ(cache.size(), 3u);

    files.hold = nullptr;
    EXPECT_THROW(cache.load(kind, "bad"), AssetError);
    EXPECT_EQ(files.decodes("bad"), 2);
}

TEST(AssetCache, AnAssetThatNeedsItselfIsRefusedNotWaitedFor) {
    NoteFiles files;
    files.add("loop");
    engine::AssetCache cache(files.dir());
    const AssetKind kind = files.kind(cache, {{"loop", "loop"}});
    files.remember(cache, kind);
    try {
        cache.load(kind, "loop");
        FAIL() << "loaded a note that needs itself";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"loop\" needs itself"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(cache.size(), 0u);
}

// In the engine: the texts of a scene that is gone go at the end of a frame
// (but the kept ones), those of the scene that replaced it stay, also when
// it was built in the background.
struct TextHolder : Component {
    std::vector<Ref<TextAsset>> texts;
};
FT_COMPONENT(TextHolder, "CoreCacheTextHolder") {
    k.field("texts", &TextHolder::texts);
}

class AssetCacheInEngine : public EngineFixture {
protected:
    // A scene holding the texts `first` .. `last`.
    void writeTextScene(const std::string& name, int first, int last) {
        std::string list;
        for (int i = first; i <= last; ++i) {
            writeFile("notes/" + std::to_string(i) + ".txt", "note " + std::to_string(i));
            list += (list.empty() ? "\"notes/" : ", \"notes/") + std::to_string(i) + ".txt\"";
        }
        writeScene(name, R"({"objects": [{"name": "Holder", "components": [
            {"kind": "CoreCacheTextHolder", "fields": {"texts": [)" +
                             list + "]}}]}]}");
    }

    // The holder's texts, checked to be alive and to read what was written.
    void expectTexts(int first, int last) {
        Scene* scene = scenes::active();
        ASSERT_NE(scene, nullptr);
        GameObject* holder = scene->find("Holder");
        ASSERT_NE(holder, nullptr);
        const auto& texts = holder->getComponent<TextHolder>()->texts;
        ASSERT_EQ(texts.size(), static_cast<std::size_t>(last - first + 1));
        for (int i = first; i <= last; ++i) {
            const Ref<TextAsset>& text = texts[static_cast<std::size_t>(i - first)];
            ASSERT_TRUE(text.alive()) << i;
            EXPECT_EQ(text->text(), "note " + std::to_string(i));
        }
    }
};

TEST_F(AssetCacheInEngine, AScenesAssetsGoWithItButTheNewScenesStay) {
    const int many = static_cast<int>(engine::AssetCache::kKeptUnused) + 20;
    writeTextScene("Many", 1, many);
    writeTextScene("Few", many - 2, many + 2);
    writeTextScene("Back", 1, 3);
    ASSERT_TRUE(engine().sceneManager().loadNow("Many"));
    frames(2);
    EXPECT_EQ(engine().assets().size(), static_cast<std::size_t>(many));

    scenes::load("Few", LoadMode::Single);
    frames(3);
    expectTexts(many - 2, many + 2);
    EXPECT_EQ(engine().assets().size(), 5 + engine::AssetCache::kKeptUnused);

    auto back = scenes::loadInBackground("Back", LoadMode::Single);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 5000 && !back->isDone(); ++i) {
        frame();
    }
    ASSERT_TRUE(back->isDone());
    frames(3);
    expectTexts(1, 3);
    EXPECT_EQ(errors(), 0) << errorText();
}

}  // namespace
}  // namespace ft::test
