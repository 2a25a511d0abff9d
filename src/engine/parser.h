// From a line of the protocol to a command. Runs on the input thread and never looks at the game: a
// move stays text until the main thread, which alone knows the position, comes to it.
#pragma once

#include <optional>
#include <string_view>

#include "engine/command.h"
#include "search/control.h"

namespace morvane {

// A short line that is no command is taken for a move.
inline control_flag ctl_game_started;

// Nothing when the line has been answered, dealt with or dropped here.
std::optional<command> parse_command(std::string_view line);

}  // namespace morvane
