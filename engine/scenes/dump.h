// JSON pictures of the running game for tests and tools: every loaded scene
// with its objects and component fields, and every stored setting.
#pragma once

#include <string>

namespace ft::engine {

class Engine;
class SettingsStore;

std::string dumpScenes(Engine& engine);
std::string dumpSettings(const SettingsStore& settings);

}  // namespace ft::engine
