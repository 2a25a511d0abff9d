/*
 * Fills the large look-up tables: slider attacks for each square and blocker pattern, then the
 * relation of each pair of squares. Slider entries are worked out once by scanning for the nearest
 * blockers, so that a later look-up needs no scan. Within the pair tables, reach is derived from
 * the directions already stored.
 */
#include "board/geometry.h"

#include <algorithm>
#include <utility>

#include "board/ordering_tables.h"
#include "board/random_keys.h"

namespace morvane {
namespace {

constexpr bitboard squares_below(int square) { return set_mask(square) - 1; }
// The final shift drops `square` itself; for h1 the last bit falls off and the board is empty.
constexpr bitboard squares_above(int square) { return ~squares_below(square) << 1; }

constexpr bitboard squares_from_to(int a, int b) {
    return ~squares_below(std::min(a, b)) & ~squares_above(std::max(a, b));
}

// Along any line the square numbers rise or fall steadily, so the nearest blockers are found by
// two bit scans.
bitboard slide(int square, bitboard line, bitboard occupied) {
    const bitboard below = occupied & squares_below(square);
    const bitboard above = occupied & squares_above(square);
    // Without a blocker the span runs to the edge of the board and the line mask trims it.
    // `occupied` must hold men of this line only, or a man elsewhere would cut the span short.
    // From d1 with a man on b1, the result is b1, c1 and e1 to h1.
    const int first = below ? highest_bit(below) : A8, last = above ? lowest_bit(above) : H1;
    return line & squares_from_to(first, last) & clear_mask(square);
}

// The pattern of a short diagonal takes in squares of other lines, which make no difference.
void fill_line_table(line_table& table, auto line_of, int (*map)(int)) {
    for (int square = 0; square < 64; ++square) {
        const bitboard line = line_of(square);
        // Skips the line's first square: rank 1 starts at bit 56, so its shift is 57 and the
        // pattern covers b1 to g1. The cap is for h1, whose a1h8 diagonal is the single bit 63: a
        // shift by 64 would be undefined.
        const int shift = std::min(lowest_bit(rotate_board(line, map)) + 1, 63);
        table.shifts[square] = shift;
        for (bitboard pattern = 0; pattern < line_table::PATTERNS; ++pattern) {
            bitboard occupied = 0;
            for (const int blocker : squares_of(line))
                if (contains(pattern << shift, map(blocker))) occupied |= set_mask(blocker);
            table.attacks[square][pattern] = slide(square, line, occupied);
        }
    }
}

void init_slider_tables() {
    const auto unrotated = [](int square) { return square; };
    const auto a1h8 = [](int square) { return diag_a1h8_mask[square]; };
    const auto a8h1 = [](int square) { return diag_a8h1_mask[square]; };
    // Each map must match the board that the look-up uses, such as rot90_map for brd90l.
    fill_line_table(rank_attacks, rank_mask, unrotated);
    fill_line_table(file_attacks, file_mask, rot90_map);
    fill_line_table(diag_a1h8_attacks, a1h8, rot45r_map);
    fill_line_table(diag_a8h1_attacks, a8h1, rot45l_map);
}

void relate_squares(int a, int b) {
    const std::pair<direction, bitboard> lines[] = {{ALONG_RANK, rank_mask(a)},
                                                    {ALONG_FILE, file_mask(a)},
                                                    {ALONG_A8H1, diag_a8h1_mask[a]},
                                                    {ALONG_A1H8, diag_a1h8_mask[a]}};
    direction_table[a][b] = UNRELATED;
    if (contains(knight_attacks[a], b)) {
        direction_table[a][b] = KNIGHT_JUMP;
        line_mask[a][b] = segment_mask[a][b] = board_of(a, b);
    }
    for (const auto& [way, line] : lines) {
        // A square lies on all its own lines, so it must be skipped here to stay UNRELATED to
        // itself.
        if (a == b || !contains(line, b)) continue;
        direction_table[a][b] = way;
        line_mask[a][b] = line;
        segment_mask[a][b] = line & squares_from_to(a, b);
        // From c1 to e1 this gives f1, g1 and h1.
        beyond_mask[a][b] = line & (b > a ? squares_above(b) : squares_below(b));
    }
}

bool reaches(int type, int from, int to, colour side) {
    const direction line = direction_table[from][to];
    const bool on_a_line = is_straight(line) || is_diagonal(line);
    switch (type) {
        case PAWN: return contains(pawn_attack_pairs[from][side], to);
        // A single jump fails this test: it changes the colour of the square, while two squares
        // with a common jump target have the same colour.
        case KNIGHT: return !on_a_line && (knight_attacks[from] & knight_attacks[to]);
        case BISHOP: return is_diagonal(line);
        case ROOK: return is_straight(line);
        case QUEEN: return on_a_line;
        default: return false;
    }
}

void init_square_pair_tables() {
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            // Must come first, as reaches reads the direction stored here.
            relate_squares(a, b);
            for (int type = 0; type < std::ssize(reach_table); ++type)
                reach_table[type][a][b] = {!reaches(type, a, b, WHT), !reaches(type, a, b, BLK)};
        }
    }
}

}  // namespace

void init_tables() {
    init_slider_tables();
    init_square_pair_tables();
    init_random_keys();
    restore_ordering_tables();
}

}  // namespace morvane
