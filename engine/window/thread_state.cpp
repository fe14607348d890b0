// SDL's thread-local values of a thread it did not make are freed when a
// thread of ours ends (engine/core/thread_end.h).
#include <SDL.h>

#include "engine/core/thread_end.h"

namespace ft::engine {
namespace {

const bool registered = [] {
    addThreadEndHook([] { SDL_TLSCleanup(); });
    return true;
}();

}  // namespace
}  // namespace ft::engine
