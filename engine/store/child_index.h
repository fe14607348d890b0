// The children who play on this machine, each with a settings store of their
// own, and the small index that lists them.
//
// Layouts of the data folder:
//   single    DATA/settings.db: one child, unnamed, as the game has always kept it
//   children  DATA/children/index.db lists the children (a settings store
//             of its own), and DATA/children/<id>/settings.db is the store of
//             child <id>, in the same file format as the single store
// A data folder stays single until a second child is added or a child is
// named or given a picture; the single store then becomes the store of child
// 1 by a move that a kill at any moment leaves either undone (the single
// layout whole) or done (the children layout whole): the new layout is
// built in DATA/children.new and renamed into place in one step.
//
// The index is the one place that says who exists: a change is a single
// commit of it, so a child is either listed with a whole store or not at
// all. A child's store is made before the commit that lists it and deleted
// after the commit that drops it; a folder no intact index lists is the
// leftover of an add or a remove a kill cut short, and goes. An index that
// is damaged (set aside with the store's warning) or missing is rebuilt
// from the stores found in the folder, so no child's records are lost with
// it, and neither is their name or picture: a copy of both is kept beside
// each store, in DATA/children/<id>/child.txt.
//
// Several copies of the game may share one data folder (a classroom stand
// with a login per child): every change, and the tidying at the start, is
// made under DATA/children.lock on the index as it is on disk then, so one
// copy's change never undoes or overwrites another's. The index is open
// only while a change is made.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ft::engine {

class SettingsStore;

struct ChildEntry {
    int id = 1;
    std::string name;  // may be empty: a child is known by their picture
    int picture = 0;   // which of the animal pictures
};

class ChildIndex {
public:
    static constexpr int kMaxChildren = 12;
    // Twenty code points of four bytes each: every name the area lets a
    // grown-up type (children/child_name.h) fits.
    static constexpr std::size_t kMaxNameBytes = 80;

    // Reads the data folder's layout, finishing or undoing a move a kill
    // interrupted and rebuilding a damaged index.
    explicit ChildIndex(std::filesystem::path dataDir);
    ~ChildIndex();
    ChildIndex(const ChildIndex&) = delete;
    ChildIndex& operator=(const ChildIndex&) = delete;

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Whether the children layout is in use (otherwise the single store).
    bool split() const { return split_; }
    // Every child, by id; never empty.
    const std::vector<ChildEntry>& children() const { return children_; }
    const ChildEntry* find(int id) const;
    // The first child called `name`.
    const ChildEntry* findByName(std::string_view name) const;
    // The child this copy of the game plays as: at the start the child
    // chosen last (kept in the index), or the first.
    int current() const { return current_; }
    // Plays as `id` from now on, unless no child has it (or another copy
    // of the game has removed them since).
    void setCurrent(int id);

    // The folder of a child's own files (store, pictures) and their store.
    std::filesystem::path folder(int id) const;
    std::filesystem::path storeFile(int id) const;

    // Each change is saved before it returns. A change that cannot be made
    // (twelve children, an unknown id, the last child, a name too long) or
    // saved returns false / nullopt and logs one error when it is the disk's
    // fault; nothing listed before is lost.
    std::optional<int> add(std::string_view name, int picture);
    bool rename(int id, std::string_view name);
    bool setPicture(int id, int picture);
    // Deletes the child's store and files; the caller has closed that store.
    // Refused while another copy of the game has that store open.
    bool remove(int id);
    // Whether two names are one child's (the game's rule: some letters
    // compare without case).
    using SameName = std::function<bool(std::string_view, std::string_view)>;
    // The first child whose name is `name` by `same`, found or else added
    // in one change, so two copies of the game starting as the same new
    // child make one child. Added with the next picture; an only child,
    // unnamed, is named instead when `firstUnused` (their store holds
    // nothing yet). Nothing when there are twelve children already (`full`
    // is set) or the add fails.
    std::optional<int> findOrAdd(std::string_view name, const SameName& same, bool firstUnused,
                                 bool& full);

private:
    class ChangeLock;

    // Runs `change` under the lock on the index as it is on disk now; false
    // (with one error) when the lock cannot be had.
    bool changeUnderLock(const std::function<bool()>& change);
    void reread(bool mayTidy, bool keepCurrent);
    bool moveToChildren();
    void openIndex(bool mayTidy);
    void readIndex(const SettingsStore& index);
    void findStoresAgain();
    void dropLeftovers();
    void keepProfiles();
    bool save();
    std::optional<int> addNow(std::string_view name, int picture);
    bool renameNow(int id, std::string_view name);
    std::filesystem::path childrenDir() const;
    std::filesystem::path indexFile() const;

    std::filesystem::path dataDir_;
    bool split_ = false;
    std::vector<ChildEntry> children_;
    int current_ = 1;
    int nextId_ = 2;
};

}  // namespace ft::engine
