// A run of the program: the start-up, then a book job or the main loop.
#pragma once

#include <string>
#include <vector>

namespace morvane {

// Takes the arguments behind the program's name and returns the exit code. Once the engine plays it
// does not return: the process then ends through shutdown_engine.
int run_program(const std::vector<std::string>& arguments);

}  // namespace morvane
