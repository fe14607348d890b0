// Reading scene files: the file's text, handed to the reader of scene texts
// that the scene-file wing set.
#include "engine/core/scene_file.h"

#include <algorithm>

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"

namespace ft::engine {
namespace {

// The pointer starts as a constant null, so another file's static initialiser may set it whatever
// order the files are initialised in.
SceneTextReader& reader() {
    static SceneTextReader set = nullptr;
    return set;
}

}  // namespace

bool setSceneTextReader(SceneTextReader read) {
    reader() = read;
    return true;
}

std::unique_ptr<Scene> readSceneText(std::string_view text, std::string_view source,
                                     std::string sceneName, AssetCache& assets,
                                     std::atomic<float>* progress) {
    // Calling through a null pointer would be undefined, so a missing reader becomes an ordinary
    // load error.
    if (!reader()) {
        throw SceneFileError("scene file " + excerptPath(source) +
                             ": no reader of scene files is built in");
    }
    return reader()(text, source, std::move(sceneName), assets, progress);
}

namespace {
// Nothing here resets the count, so one piece of work is measured as the difference between two
// readings on the same thread.
thread_local std::uintmax_t made = 0;
}  // namespace

void countMadeBytes(std::uintmax_t bytes) {
    made += bytes;
}

std::uintmax_t madeBytes() {
    return made;
}

namespace {
thread_local BuildingAhead* ahead = nullptr;
}  // namespace

// Instances nest like a stack: each remembers the one before it and its destructor restores that,
// so they must end in reverse order on the thread that made them.
BuildingAhead::BuildingAhead() : outer_(ahead) {
    ahead = this;
}

BuildingAhead::~BuildingAhead() {
    ahead = outer_;
}

// Moving leaves the list empty, so an asset already taken can be noted again.
std::vector<Ref<Asset>> BuildingAhead::take() {
    return std::move(unfinished_);
}

bool buildingAhead() {
    return ahead != nullptr;
}

void noteUnfinished(Asset& asset) {
    if (ahead == nullptr) {
        return;
    }
    auto& list = ahead->unfinished_;
    // Compared by address, and only within the innermost instance's list.
    if (std::none_of(list.begin(), list.end(),
                     [&](const Ref<Asset>& a) { return a.get() == &asset; })) {
        list.emplace_back(&asset);
    }
}

std::unique_ptr<Scene> readSceneFile(const std::filesystem::path& file, std::string sceneName,
                                     AssetCache& assets, std::atomic<float>* progress) {
    std::string text;
    // Only FileError is reworded here; other exceptions pass through unchanged.
    try {
        text = readBoundedFile(file, kMaxJsonFileBytes);
    } catch (const FileError& e) {
        throw SceneFileError("scene file " + excerptPath(file.string()) +
                             ": cannot be read: " + e.what());
    }
    if (progress) {
        progress->store(scene_load_progress::kRead);
    }
    // Both views end with this call, so a reader must copy any text it keeps.
    return readSceneText(text, file.string(), std::move(sceneName), assets, progress);
}

}  // namespace ft::engine
