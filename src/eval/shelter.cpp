#include "eval/shelter.h"

#include "eval/pawn_info.h"

namespace morvane {
namespace {

// By the counts of wing_damage.
constexpr std::array shelter_advance = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::array shelter_half_open = {0, 3, 7, 9};
constexpr std::array shelter_open = {0, 8, 13, 16};

constexpr int FACING_STONEWALL = 5;

struct wing_damage {
    int open = 0;                // files without any pawn
    by_colour<int> half_open{};  // files with enemy pawns only
    by_colour<int> advance{};    // how far the pawns have left home

    bool spares(colour side) const {
        return open + half_open[WHT] + half_open[BLK] + advance[side] == 0;
    }
};

int advance_on_file(bitboard pawns, colour side, int file) {
    if (pawns & relative_rank_mask(side, RANK_2)) return 0;
    return (pawns & relative_rank_mask(side, RANK_3) ? 1 : 2) + (file == FILE_B || file == FILE_G);
}

void add_file(const position& p, int file, by_colour<bool> spared, wing_damage& damage) {
    if (!(all_pawns(p) & file_mask(file))) {
        ++damage.open;
        return;
    }
    for (const colour side : {WHT, BLK}) {
        if (spared[side]) continue;
        if (const bitboard pawns = p.brdP[side] & file_mask(file))
            damage.advance[side] += advance_on_file(pawns, side, file);
        else
            ++damage.half_open[side];
    }
}

template <wing Flank>
void rate_wing(const position& p, pht_entry& info) {
    constexpr int ROOK_FILE = Flank == KING_SIDE ? FILE_H : FILE_A;
    constexpr int KNIGHT_FILE = Flank == KING_SIDE ? FILE_G : FILE_B;
    constexpr int BISHOP_FILE = Flank == KING_SIDE ? FILE_F : FILE_C;
    constexpr bitboard FILES = file_range(KNIGHT_FILE - 1, KNIGHT_FILE + 1);

    wing_damage damage;
    add_file(p, ROOK_FILE, {}, damage);
    add_file(p, KNIGHT_FILE, {}, damage);
    // The bishop's pawn may go where it likes while the other two files are in order.
    add_file(p, BISHOP_FILE, {damage.spares(WHT), damage.spares(BLK)}, damage);

    for (const colour side : {WHT, BLK}) {
        const bitboard on_third = p.brdP[side] & FILES & relative_rank_mask(side, RANK_3);
        if (damage.advance[side] > 0 && (on_third & on_third << 1)) --damage.advance[side];
        shelter_of(info, side, Flank) =
            shelter_advance[damage.advance[side]] + shelter_half_open[damage.half_open[side]] +
            shelter_half_open[damage.half_open[other(side)]] / 2 + shelter_open[damage.open];
    }
}

}  // namespace

void rate_shelters(const position& p, pht_entry& info) {
    rate_wing<KING_SIDE>(p, info);
    rate_wing<QUEEN_SIDE>(p, info);
    // Only the engine's own side fears the attack that comes with this formation.
    if (holds_all(p.brdP[other(p.rootstm)], own_squares(p.rootstm, D5, E6, F5)))
        shelter_of(info, p.rootstm, KING_SIDE) += FACING_STONEWALL;
}

}  // namespace morvane
