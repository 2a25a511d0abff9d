// Standard input, unbuffered.
#pragma once

#include <optional>

namespace morvane {

// Waits for the next character. Nothing at the end of the input, or when it cannot be read.
std::optional<char> read_standard_input();

// Whether a read would not wait: a character has come, or the end of the input.
bool standard_input_is_ready();

// Waits until a read would not wait, and reads nothing.
void wait_for_standard_input();

bool standard_input_is_terminal();

}  // namespace morvane
