// Runs the game as the command line asks: sets up the engine, loads the
// first scene, plays the frames and writes the dumps.
#pragma once

#include <string>
#include <vector>

namespace ft::app {

// Returns the process exit status; reasons for failure go to standard error.
int run(const std::vector<std::string>& args);

}  // namespace ft::app
