// The hooks run at the end of threads of ours.
#include "engine/core/thread_end.h"

#include <vector>

namespace ft::engine {
namespace {

// Filled before main() and only read after: no lock needed.
std::vector<ThreadEndHook>& hooks() {
    static std::vector<ThreadEndHook> list;
    return list;
}

}  // namespace

void addThreadEndHook(ThreadEndHook hook) {
    hooks().push_back(hook);
}

void runThreadEndHooks() {
    for (const ThreadEndHook hook : hooks()) {
        hook();
    }
}

}  // namespace ft::engine
