// The engine's own component kinds. They register here rather than through
// static registrars, which a static library would drop at link time.
#include "engine/builtin_kinds.h"

#include <mutex>

#include "platform/camera.h"
#include "platform/kind.h"

namespace ft::engine {
namespace {

void describeCamera(KindBuilder<Camera>& k) {
    k.field("orthographicSize", &Camera::orthographicSize);
    k.field("background", &Camera::background);
}

}  // namespace

void registerBuiltinKinds() {
    static std::once_flag once;
    std::call_once(once, [] { registerKind<Camera>("Camera", &describeCamera); });
}

}  // namespace ft::engine
