// The move generators of the tablebase-guided search. They are simpler than the main search's:
// every move goes to the ply's quiet list, pawns promote to queens only, and nobody castles.
//
// Each needs the ply's attack maps and find_checks_and_pins. The evasions are legal as they stand;
// the others are for positions without check, and leave pins to check_legality.
#pragma once

#include <array>

#include "board/position.h"

namespace morvane {

// A victim's class is its piece type. No victim has this one.
constexpr int NO_VICTIM_CLASS = 7;

// Where the pieces of each type may capture, indexed by KNIGHT to QUEEN.
using piece_targets = std::array<bitboard, QUEEN + 1>;

// None of this holds back en passant, a promotion or a capture by the king.
struct egtb_capture_filter {
    piece_targets targets = {0, ~bitboard{0}, ~bitboard{0}, ~bitboard{0}, ~bitboard{0}};
    int min_class = PAWN;
    bitboard doubtful = 0;  // a piece's capture on these squares is marked MOVE_DOUBTFUL
};

// Captures and promotions, keyed by victim and attacker but not sorted.
void gen_egtb_captures(const egtb_capture_filter& filter, position& p);

void gen_egtb_quiets(position& p);
void gen_egtb_evasions(position& p);

}  // namespace morvane
