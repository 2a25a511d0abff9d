// Setting up a position man by man, between "edit" and ".".
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "board/position.h"
#include "engine/command.h"
#include "search/control.h"

namespace morvane {

inline control_flag ctl_edit_mode;

// By piece type. The input thread writes them, and the main thread reads them while the end of edit
// mode is pending. They keep their men from one edit to the next.
inline by_colour<std::array<bitboard, PIECE_TYPES.size()>> edit_boards;

void begin_edit_mode();

// Only the line that ends edit mode gives a command.
std::optional<command> parse_edit_line(std::string_view line);

}  // namespace morvane
