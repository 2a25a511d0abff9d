// The move generators. Each appends to the current ply's lists, and needs the ply's attack maps and
// find_checks_and_pins. Only the evasions are legal as they stand; the other generators are for
// positions without check, and leave pins to check_legality.
#pragma once

#include "board/position.h"

namespace morvane {

enum promotion_choice : bool { QUEENS_ONLY, ALL_PROMOTIONS };

// Captures and promotions, sorted into the tactical and the losing list. A piece's capture may lose
// `margin` in the exchange and still count as tactical.
void generate_captures(promotion_choice promotions, int margin, position& p);

// Quiet moves for the plies near the root: keyed by threats and exchange values, and sorted.
void generate_quiet_moves(position& p);

// The same moves, keyed from the attack maps alone and not sorted.
void generate_mid_quiets(const check_squares& enemy_king, position& p);

// The answers to a check, sorted by exchange value into the tactical list.
void generate_evasions(position& p, promotion_choice promotions = QUEENS_ONLY);

inline void generate_qsce_evasions(position& p) { generate_evasions(p); }

// Captures and queen promotions into the tactical list, keyed by victim and attacker, not sorted.
void generate_qsce_captures(position& p);

// At most two quiet checks that lose nothing, into the tactical list.
void generate_qsce_checks(const check_squares& enemy_king, position& p);

}  // namespace morvane
