// Reading a pawn-hash entry by colour.
//
// Another process may have been writing the entry while it was copied, so its fields can describe
// other pawns than those on the board. Whoever finds a pawn or indexes a table by them must allow
// for that.
#pragma once

#include "board/position.h"
#include "eval/file_sets.h"
#include "eval/regions.h"

namespace morvane {

constexpr auto& passer_files(auto& info, colour side) {
    return side == WHT ? info.w_passer_files : info.b_passer_files;
}
constexpr auto& candidate_files(auto& info, colour side) {
    return side == WHT ? info.w_candidate_files : info.b_candidate_files;
}

// How damaged the pawn cover is on a wing; 0 when it is whole.
constexpr auto& shelter_of(auto& info, colour side, wing flank) {
    return info.shelter[2 * side + flank];
}

// The bits of passer_links.
constexpr std::uint8_t linked_passer(colour side) { return 1 << side; }

// The bits of passer_flags.
constexpr std::uint8_t better_passer(colour side) { return 1 << side; }
constexpr std::uint8_t outside_candidate(colour side) { return 4 << side; }

}  // namespace morvane
