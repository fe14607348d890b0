// Registers the engine's own component kinds (camera, ...) once per process.
#pragma once

namespace ft::engine {

void registerBuiltinKinds();

}  // namespace ft::engine
