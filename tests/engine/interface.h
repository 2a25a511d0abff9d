// What an interface would send to bring the engine into a certain state.
#pragma once

#include <string>

#include "board/notation.h"
#include "support/positions.h"

namespace morvane {

// A budget of nothing, so the move comes after the fifth iteration, but a clock that allows
// pondering.
inline const std::string MOVE_AT_ONCE = "level 99999 2 0\ntime 9000";

// A budget of hours.
inline const std::string THINK_FOR_EVER = "level 0 9999 0\ntime 40000000";

// From "edit" to ".", for the men of this position.
inline std::string edit_commands(std::string_view fen) {
    const position& p = set_up(fen);
    std::string lines = "edit\n#\n";
    for (const colour side : {WHT, BLK}) {
        for (const int square : squares_of(p.brdBC[side]))
            lines += "PNBRQK"[type_on(p, side, square)] + square_name(square) + '\n';
        lines += "c\n";
    }
    return lines + '.';
}

// A new game from this position, with the engine in force mode and ready to play the side to move.
inline std::string game_from(std::string_view fen) {
    const std::string edit = edit_commands(fen);
    return "new\nforce\n" + (pos.stm == WHT ? edit + "\nwhite" : "a2a3\n" + edit + "\nblack");
}

}  // namespace morvane
