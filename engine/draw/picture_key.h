// A key of what a frame would show: everything drawing reads (textures by
// their serial and version, rectangles, colours, text, the camera, the
// screen size) folded into one number as it is walked in draw order. Two
// frames with the same key draw the same picture, so a window need not draw
// or present the second one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace ft::engine {

class PictureKey {
public:
    // Any plain value (numbers, enums, small structs of them) by its bytes.
    // A float's bytes tell -0 from 0 and one NaN from another: at worst a
    // frame is drawn that did not need to be, never the reverse.
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        addBytes(bytes, sizeof(T));
    }
    void add(std::string_view text) {
        add(text.size());
        addBytes(text.data(), text.size());
    }

    std::uint64_t value() const { return hash_; }

private:
    // FNV-1a over 64 bits: a frame folds in a few kilobytes, so the loop is
    // far cheaper than any drawing it saves.
    void addBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 1099511628211ULL;
        }
    }

    std::uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace ft::engine
