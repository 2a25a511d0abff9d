// Standard input, unbuffered.
#pragma once

#include <optional>

namespace morvane {

// Waits for the next character. Nothing at the end of the input, or when it cannot be read.
std::optional<char> read_standard_input();

bool standard_input_is_terminal();

}  // namespace morvane
