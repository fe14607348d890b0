// Work for the end of a thread of ours. Libraries keep state per thread:
// SDL its error text and the table of its thread-local values, which
// threads SDL did not make never free, so a thread that builds scenes and
// meets a picture or a sound SDL refuses would leave them behind when it
// ends. The wing that wraps such a library adds the hook that frees it.
#pragma once

namespace ft::engine {

using ThreadEndHook = void (*)();

// At static-initialisation time, by the wing that wraps the library.
void addThreadEndHook(ThreadEndHook hook);

// Runs every hook on the calling thread; harmless where nothing was kept.
void runThreadEndHooks();

// Runs the hooks when it goes out of scope: first thing in a thread's body.
struct ThreadEnd {
    ThreadEnd() = default;
    ~ThreadEnd() { runThreadEndHooks(); }
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
};

}  // namespace ft::engine
