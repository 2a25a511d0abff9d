// What the opponent threatens at a node, and what a quiet move threatens or parries. Everything
// here is about the current ply and needs its attack maps and pins.
#pragma once

#include "board/position.h"

namespace morvane {

constexpr int NO_THREAT_SQUARE = 65;

// Fills the picker's threat fields, unless it has done so at this node: the men that lose material
// in an exchange, and the piece that loses most with its attackers.
void analyse_threats(position& p);

enum threat_class : int {
    THREATENS_NOTHING,
    THREATENS_WITH_PAWN,
    THREATENS_AGAIN,  // a man that was attacked already
    THREATENS_LOOSE_MAN,
    THREATENS_LOOSE_MEN,
};

threat_class move_threat_class(move_word move, position& p);

// Whether the move brings a new defender to the threatened piece, of which there must be one.
bool move_defends_threatened(move_word move, const position& p);

}  // namespace morvane
