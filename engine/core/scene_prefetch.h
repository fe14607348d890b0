// Scenes built ahead of time, off the main thread, so a load "at once" finds
// its scene ready instead of reading and building it inside a frame.
//
// When a scene joins the game, the scenes its file names (a stage's next
// stage, the menu a slide goes back to) are read and built on this thread,
// one after another, their assets loaded into the cache as they go. A load
// takes a scene built from the file as it is now: the file's size and time
// are checked again when it is taken. A build that fails is not reported
// here: the load builds the scene again on the main thread, which reports.
// Scenes no longer named by the scene that joined last are let go.
//
// A scene built here holds no more than it must until a load takes it: its
// pictures are decoded and let go again (so a damaged one is still met
// here), and its video players that start as it joins leave their first
// frame; the load that takes it has those finished first, off the main
// thread (Asset::finish), so a screen that could lead to many scenes (the
// menu) holds their files' bytes, not their texels.
//
// Game code may also ask for a scene whose name it makes at run time
// (prepare()): that one is built the same way and kept until a load takes
// it, newer asks push it out (the last kMaxPrepared are kept), or a scene
// replaces the others and nothing asks for it again by the end of that
// scene's first frame (letGoUnasked()): what the screen shown can reach.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/asset.h"
#include "platform/scene.h"

namespace ft::engine {

class AssetCache;

class ScenePrefetch {
public:
    ScenePrefetch(std::filesystem::path contentDir, AssetCache& assets);
    ~ScenePrefetch();
    ScenePrefetch(const ScenePrefetch&) = delete;
    ScenePrefetch& operator=(const ScenePrefetch&) = delete;

    // The scene in `sceneFile` joined the game: build the scenes it names.
    // A scene that replaced the others (`replacing`) lets go of what the
    // scenes before it named; one that joined them adds its own.
    void follow(const std::filesystem::path& sceneFile, bool replacing);
    // Builds the scene `name` too, and keeps it until a load takes it. A name
    // that is no scene, or already built or on its way, changes nothing.
    // `takenNext`: a load takes it as soon as it is built (the program's
    // first scene), so it is built whole, its pictures decoded once.
    void prepare(std::string_view name, bool takenNext = false);
    static constexpr std::size_t kMaxPrepared = 8;
    // Lets go of the prepared scenes nothing asked for again since the last
    // scene that replaced the others joined (the scene manager calls it at
    // the end of that scene's first frame, after its onStart calls).
    void letGoUnasked();

    // The scene `name` built from `file`, when it is ready or being built
    // (then this waits for it); nothing when it was not asked for, is still
    // waiting its turn, failed, or its file changed since. With `waitForTurn`
    // (headless runs, where the frame's wall time does not count but the
    // main thread's work does) a scene still waiting its turn, or named by a
    // joined scene whose file is still being read, is built next (beside the
    // scene in hand, when there is one) and waited for rather than left for
    // the caller to build a second time. With `stillBuilding` (a window's
    // frame, which must not wait on this thread) a scene being built right
    // now is not waited for: *stillBuilding says so, nothing is returned and
    // the scene stays on its way, to be taken once built. The scene's
    // unfinished assets are finished before it is returned: on the calling
    // thread, or (`onMainThread`) on this one, which the main thread then
    // waits for, or, with `stillBuilding`, comes back for.
    std::unique_ptr<Scene> take(std::string_view name, const std::filesystem::path& file,
                                bool waitForTurn = false, bool* stillBuilding = nullptr,
                                bool onMainThread = false);

    // Waits until every scene asked for so far is built or has failed.
    void settle();

    // The names in `text` (a scene file) that are scenes of `contentDir`.
    static std::vector<std::string> namedScenes(std::string_view text,
                                                const std::filesystem::path& contentDir);

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const Stamp&) const = default;
    };
    struct Built {
        std::filesystem::path file;
        Stamp stamp;
        std::unique_ptr<Scene> scene;  // null when the build failed
        // Assets it left part of their reading in, finished when it is taken.
        std::vector<Ref<Asset>> unfinished;
    };
    static void finish(std::vector<Ref<Asset>>& unfinished);
    static std::optional<Stamp> stampOf(const std::filesystem::path& file);
    bool isPrepared(std::string_view name) const;
    void run();
    void build(const std::string& name);

    std::filesystem::path contentDir_;
    AssetCache& assets_;

    std::mutex mutex_;
    std::condition_variable changed_;
    struct Follow {
        std::filesystem::path file;
        bool replacing = true;
    };
    std::vector<Follow> following_;       // joined scenes' files not yet scanned, in order
    std::vector<std::string> queue_;      // names still to build, in order
    std::vector<std::string> prepared_;   // asked for by prepare(), oldest first
    std::vector<std::string> finishing_;  // built, taken on the main thread: finished next
    std::vector<std::string> whole_;      // prepared to be taken next: built whole
    // Prepared before the last replacing join and not asked for since.
    std::vector<std::string> unasked_;
    // What the replacing scene that joined last (and those that joined it) name.
    std::vector<std::string> named_;
    std::string building_;   // the name being built now, or ""
    bool scanning_ = false;  // a joined scene's file is being read
    std::map<std::string, Built, std::less<>> built_;
    std::vector<std::unique_ptr<Scene>> unused_;  // let go; destroyed on the main thread
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace ft::engine
