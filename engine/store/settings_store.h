// The stored settings behind platform/settings.h, kept in an SQLite file.
//
// Every value lives in memory; reads never touch the disk. Writes and deletes
// are seen at once and collected until commit(), which the engine calls at the
// end of each frame. commit() hands the frame's changes to a writer thread and
// returns: frames reach the file in order, each whole in a transaction, so a
// crash loses at most the frames not yet written and never corrupts the file.
// A file that cannot be read as a store (truncated, garbage, wrong schema) is
// moved aside under a new name with a warning, and the store starts empty.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ft::engine {

class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // A store kept only in memory (tests, and the fallback when no file can be used).
    SettingsStore();
    // Opens or creates the store file, creating its folder if needed.
    explicit SettingsStore(const std::filesystem::path& file);
    ~SettingsStore();  // commits what is pending and waits for it to be saved
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int fallback) const;
    float getFloat(std::string_view key, float fallback) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool has(std::string_view key) const;
    void remove(std::string_view key);
    void clear();

    // Every key with its value, sorted by key.
    const std::map<std::string, Value, std::less<>>& values() const;

    // Hands this frame's changes to the writer, which saves them in one
    // transaction (with frames still waiting) without holding up the caller.
    // A save that fails is logged as an error (once while it keeps failing)
    // and its changes stay pending: the next commit tries them again.
    void commit();
    // Waits until everything committed so far is saved or has failed.
    void flush();
    // Changes not known to be on disk: not committed yet, waiting for the
    // writer, or kept after a failed save.
    bool hasPendingChanges() const;

    // The file the store lives in; empty for a store in memory.
    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ft::engine
