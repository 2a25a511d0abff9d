/*
 * Solves small endings backwards from the capture of a king. solved_entry turns a level into a
 * table entry; level_of looks it up in the table that table_for solves on first use of the
 * material. Solving takes the pawn placements from the most advanced down, and slice_solver
 * surveys the positions of each, then takes piece and king steps back level by level. Captures and
 * pawn moves go through try_move to level_of again, so solving one table can start another.
 */
#include "support/endgame_solver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <vector>

#include "board/geometry.h"

namespace morvane {
namespace {

// A level counts the plies until a king is taken. It is odd when the side to move takes it, so an
// illegal position is simply the quickest win, and an illegal move the quickest loss.
using level = std::uint8_t;
// DRAWN also marks a position that is not settled yet, so whatever the passes never settle ends as
// a draw.
constexpr level DRAWN = 0, ILLEGAL = 1, MATED = 2, NO_POSITION = 255;

constexpr bool is_win(level value) { return value % 2 == 1; }
constexpr level one_ply_before(level value) { return value == DRAWN ? DRAWN : value + 1; }

// Prefers quick wins and slow losses. Levels 3 and 5 are worth 253 and 251, a draw 0, levels 4 and
// 2 are worth -252 and -254.
constexpr level better(level a, level b) {
    const auto worth = [](level value) {
        return value == DRAWN ? 0 : is_win(value) ? 256 - value : value - 256;
    };
    return worth(a) >= worth(b) ? a : b;
}

// Moves.

constexpr auto open_attacks = per_square([](int square) {
    const bitboard diagonal = diag_a1h8_mask[square] ^ diag_a8h1_mask[square];
    const bitboard straight = rank_mask(square) ^ file_mask(square);
    return std::array<bitboard, 6>{0,        knight_attacks[square], diagonal,
                                   straight, diagonal | straight,    king_attacks[square]};
});

// Own men count as targets too, so callers mask the result. A slider's blocker stays in it, which
// lets conversions find captures.
bitboard attacks(const placed_man& man, bitboard occupied) {
    if (man.type == PAWN) return pawn_attacks[man.side][man.square];
    bitboard targets = open_attacks[man.square][man.type];
    if (is_slider(man.type))
        for (const int blocker : squares_of(targets & occupied))
            targets &= ~beyond_mask[man.square][blocker];
    return targets;
}

bitboard squares_held(const ending& e, colour side) {
    bitboard held = 0;
    for (const placed_man& man : e.men())
        if (man.side == side) held |= set_mask(man.square);
    return held;
}

bitboard occupancy(const ending& e) { return squares_held(e, WHT) | squares_held(e, BLK); }

level level_of(const ending& e);

// What it is worth to put a man on `to` as a `type`, taking whoever stands on `taken`.
level try_move(ending e, int mover, int to, piece_type type, int taken) {
    const placed_man was = e.places[mover];
    // Must come before the mover is put down, or a capture would find the mover itself on `taken`.
    const auto victim = std::ranges::find(e.men(), taken, &placed_man::square);
    e.places[mover] = {was.side, type, to};
    // The last man fills the gap. He may be the mover, so `mover` is no longer a valid index after
    // this.
    if (victim != e.men().end()) *victim = e.places[--e.count];

    e.stm = other(e.stm);
    e.passed_square.reset();
    if (was.type == PAWN && to == was.square + 2 * forward(was.side))
        e.passed_square = to - forward(was.side);
    return one_ply_before(level_of(e));
}

// The best of one man's moves to these squares.
level try_targets(const ending& e, int mover, bitboard targets) {
    const placed_man& man = e.places[mover];
    // An illegal move is worth exactly this, so MATED comes back when there is no target or no
    // legal move to one.
    level best = MATED;
    for (const int to : squares_of(targets)) {
        if (man.type != PAWN || relative_rank(man.side, to) != RANK_8)
            best = better(best, try_move(e, mover, to, man.type, to));
        else
            for (const piece_type type : {KNIGHT, BISHOP, ROOK, QUEEN})
                best = better(best, try_move(e, mover, to, type, to));
    }
    return best;
}

bitboard pushes(const placed_man& man, bitboard occupied) {
    if (man.type != PAWN) return 0;
    const int step = forward(man.side);
    const bitboard single = set_mask(man.square + step) & ~occupied;
    return single | (shifted(single & relative_rank_mask(man.side, RANK_3), step) & ~occupied);
}

// A step is a piece's or king's move to an empty square: the only kind that can be taken back.
bitboard steps(const placed_man& man, bitboard occupied) {
    return man.type == PAWN ? 0 : attacks(man, occupied) & ~occupied;
}

bitboard conversions(const placed_man& man, bitboard occupied, bitboard enemies) {
    return pushes(man, occupied) | (attacks(man, occupied) & enemies);
}

// The tables do not know about en passant, so where it is legal all moves are looked at.
level with_en_passant(const ending& e, level without) {
    const int passed = *e.passed_square;
    level best = MATED;
    for (int i = 0; i < e.count; ++i) {
        const placed_man& man = e.places[i];
        if (man.side == e.stm && man.type == PAWN && contains(attacks(man, 0), passed))
            best = better(best, try_move(e, i, passed, PAWN, passed - forward(e.stm)));
    }
    // A legal move is worth more than MATED, so here no en passant capture is legal and the table
    // is right. Otherwise its value may be a mate or stalemate that the capture escapes.
    if (best == MATED) return without;

    const bitboard occupied = occupancy(e), enemies = squares_held(e, other(e.stm));
    for (int i = 0; i < e.count; ++i)
        if (const placed_man& man = e.places[i]; man.side == e.stm)
            best = better(
                best,
                try_targets(e, i, steps(man, occupied) | conversions(man, occupied, enemies)));
    return best;
}

// Tables. An index has one digit of 6 bits for each man, pawns first. The board is mirrored to put
// the first man on the queen's side and, when there are no pawns, in the upper half. No position is
// its own mirror image, so moves and their reverses still pair off one to one.

using square_list = std::array<int, MOST_SOLVED_MEN>;

struct table {
    ending material;
    int pawns = 0;
    by_colour<std::vector<level>> levels;

    int shift(int man) const { return 6 * (material.count - 1 - man); }
    std::size_t size() const { return std::size_t{pawns ? 32U : 16U} << shift(0); }

    std::size_t index_of(const square_list& squares) const {
        // Without pawns, a first man on square 39 has bits 4 and 32 set. The mirror is 7 | 56 =
        // 63, which takes him to square 24, row 3 and file 0: digit 12. Pawns have a direction, so
        // with them only files are mirrored.
        const int mirror = (squares[0] & 4 ? 7 : 0) | (squares[0] & 32 && !pawns ? 56 : 0);
        std::size_t index = 4 * row_of(squares[0] ^ mirror) + file_of(squares[0] ^ mirror);
        for (int man = 1; man < material.count; ++man) index = index << 6 | (squares[man] ^ mirror);
        return index;
    }

    square_list squares_at(std::size_t index) const {
        const int first = static_cast<int>(index >> shift(0));
        square_list squares = {8 * (first / 4) + first % 4};
        for (int man = 1; man < material.count; ++man)
            squares[man] = static_cast<int>(index >> shift(man) & 63);
        return squares;
    }

    void place_men(ending& e, std::size_t index) const {
        const square_list squares = squares_at(index);
        for (int man = 0; man < material.count; ++man) e.places[man].square = squares[man];
    }
};

// Solves the positions in which the pawns stand in one way. Every capture and pawn move leads out
// of them, to a position that is solved already.
class slice_solver {
public:
    slice_solver(table& whole, std::size_t first, std::size_t size)
        : t(whole), begin(first), end(first + size), e(whole.material) {
        for (auto& side : open) side.resize(size);
    }

    void solve() {
        for (const colour stm : {WHT, BLK})
            for (std::size_t index = begin; index < end; ++index) survey(stm, index);
        // Both sides must be surveyed first, because the passes use the step counts and the other
        // side's ILLEGAL marks. What a pass settles is a draw or lies above `now`, so rising
        // levels miss nothing while `deepest` still grows.
        for (int now = ILLEGAL; now <= deepest; ++now)
            for (const colour stm : {WHT, BLK})
                for (std::size_t at = find(stm, now, begin); at < end; at = find(stm, now, at + 1))
                    take_back_steps(other(stm), at, static_cast<level>(now));
    }

private:
    struct open_position {
        std::uint8_t steps_left;  // not yet known to lose
        level best_conversion;
    };

    std::size_t find(colour stm, int wanted, std::size_t from) const {
        const level* const levels = t.levels[stm].data();
        const void* const found = std::memchr(levels + from, wanted, end - from);
        return found ? static_cast<const level*>(found) - levels : end;
    }

    void settle(colour stm, std::size_t index, level value) {
        t.levels[stm][index] = value;
        deepest = std::max(deepest, value);
    }

    void survey(colour stm, std::size_t index) {
        t.place_men(e, index);
        e.stm = stm;
        const bitboard enemies = squares_held(e, other(stm));
        const bitboard occupied = enemies | squares_held(e, stm);
        // Two men on one square set a single bit. The mark bypasses settle, or 255 would raise
        // `deepest` and be taken back as a win.
        if (count_bits(occupied) != e.count) {
            t.levels[stm][index] = NO_POSITION;
            return;
        }

        bitboard attacked = 0, enemy_king = 0;
        for (const placed_man& man : e.men()) {
            if (man.side == stm)
                attacked |= attacks(man, occupied);
            else if (man.type == KING)
                enemy_king = set_mask(man.square);
        }
        if (attacked & enemy_king) return settle(stm, index, ILLEGAL);

        // The count ends above zero, as note_losing_step needs. With four men at most, a king's
        // three or more neighbouring squares can be full only if the enemy king stands on one, and
        // that was ILLEGAL above.
        open_position found = {0, MATED};
        for (int i = 0; i < e.count; ++i) {
            const placed_man& man = e.places[i];
            if (man.side != stm) continue;
            found.steps_left += count_bits(steps(man, occupied));
            if (const bitboard targets = conversions(man, occupied, enemies))
                found.best_conversion = better(found.best_conversion, try_targets(e, i, targets));
        }
        open[stm][index - begin] = found;
        // A step may yet prove to win sooner.
        if (is_win(found.best_conversion)) settle(stm, index, found.best_conversion);
    }

    void take_back_steps(colour mover, std::size_t index, level reached) {
        t.place_men(e, index);
        const bitboard occupied = occupancy(e);
        square_list squares = t.squares_at(index);
        for (int i = 0; i < e.count; ++i) {
            const placed_man& man = e.places[i];
            if (man.side != mover) continue;
            for (const int from : squares_of(steps(man, occupied))) {
                if (i == 0) squares[0] = from;
                // Moving the first man can change the mirroring and so each digit. For another
                // man, the exclusive or replaces just his own digit.
                const std::size_t before =
                    i == 0 ? t.index_of(squares) : index ^ (from ^ man.square) << t.shift(i);
                is_win(reached) ? note_losing_step(mover, before, reached + 1)
                                : note_winning_step(mover, before, reached + 1);
            }
        }
    }

    void note_winning_step(colour stm, std::size_t index, level value) {
        const level known = t.levels[stm][index];
        if (known == DRAWN || known > value) settle(stm, index, value);
    }

    void note_losing_step(colour stm, std::size_t index, level value) {
        open_position& position = open[stm][index - begin];
        // Levels come in rising order, so the last step found to lose is also the one that holds
        // out longest, and `value` stands for the steps together.
        if (--position.steps_left != 0 || t.levels[stm][index] != DRAWN) return;
        const level best = better(value, position.best_conversion);
        // When even the best is MATED, no move is legal. It is mate only if the king could be
        // taken with the other side to move; otherwise the position stays DRAWN.
        const bool stalemate = best == MATED && t.levels[other(stm)][index] != ILLEGAL;
        if (!stalemate) settle(stm, index, best);
    }

    table& t;
    const std::size_t begin, end;
    ending e;
    by_colour<std::vector<open_position>> open;
    level deepest = ILLEGAL;
};

void solve(table& t) {
    for (auto& side : t.levels) side.assign(t.size(), DRAWN);
    // A slice shares the pawns' digits. One pawn among three men gives slices of 1 << 12 = 4096
    // positions; without pawns the table is one slice.
    const std::size_t slice = t.pawns ? std::size_t{1} << t.shift(t.pawns - 1) : t.size();

    // The pawns' ranks added up; -1 when they cannot stand so.
    const auto progress = [&](std::size_t index) {
        const square_list squares = t.squares_at(index);
        int sum = 0;
        for (int pawn = 0; pawn < t.pawns; ++pawn) {
            const int rank = relative_rank(t.material.places[pawn].side, squares[pawn]);
            if (rank == RANK_1 || rank == RANK_8) return -1;
            sum += rank;
        }
        return sum;
    };
    // A pawn move raises the sum, so the slice it reaches was solved in an earlier round. Slices
    // with -1 are passed over and stay DRAWN.
    for (int sum = RANK_7 * t.pawns; sum >= 0; --sum)
        for (std::size_t first = 0; first < t.size(); first += slice)
            if (progress(first) == sum) slice_solver(t, first, slice).solve();
}

// The men other than kings, as a number of two digits in base 11. `swap` exchanges the colours.
int material_key(const ending& e, colour swap) {
    // White's men give digits 1 to 5 and Black's 6 to 10 when `swap` is White. A white queen and a
    // black rook make 11 * 9 + 5 = 104, exchanged 11 * 10 + 4 = 114, in whatever order the men
    // come.
    int high = 0, low = 0;
    for (const placed_man& man : e.men()) {
        if (man.type == KING) continue;
        const int digit = 1 + man.type + 5 * (man.side != swap);
        low = std::max(low, std::min(high, digit));
        high = std::max(high, digit);
    }
    return 11 * high + low;
}

struct table_use {
    const table* solved;
    colour swap;  // the colour that the table calls White
};

table_use table_for(const ending& e) {
    // A deque keeps references to its tables valid when solving one of them adds more at the end.
    static std::deque<table> tables;
    static std::array<table_use, std::size_t{11} * 11> uses;
    table_use& use = uses[material_key(e, WHT)];
    if (use.solved) return use;

    table& t = tables.emplace_back();
    std::ranges::copy(e.men(), t.material.places.begin());
    t.material.count = e.count;
    std::ranges::stable_sort(t.material.men(), {}, &placed_man::type);
    t.pawns = static_cast<int>(std::ranges::count(e.men(), PAWN, &placed_man::type));
    // Both uses are noted before solving, because a pawn push looks up a finished slice of this
    // same table and must not start it afresh. White's is written last, so it holds when both
    // sides have equal men and the keys coincide.
    uses[material_key(e, BLK)] = {&t, BLK};
    use = {&t, WHT};
    solve(t);
    return use;
}

level level_of(const ending& e) {
    const auto [t, swap] = table_for(e);
    square_list squares{};
    unsigned taken = 0;
    for (const placed_man& man : e.men()) {
        const auto fits = [&, side = man.side ^ swap](const placed_man& place) {
            return place.type == man.type && place.side == side;
        };
        // `taken` keeps two men of the same side and type from sharing a digit.
        int digit = 0;
        while (!fits(t->material.places[digit]) || (taken >> digit & 1)) ++digit;
        taken |= 1U << digit;
        squares[digit] = relative_square(swap, man.square);
    }
    const level value = t->levels[e.stm ^ swap][t->index_of(squares)];
    return e.passed_square && value != ILLEGAL ? with_en_passant(e, value) : value;
}

}  // namespace

int solved_entry(const ending& e) {
    if (e.count > MOST_SOLVED_MEN) throw std::invalid_argument("too many men to solve");
    const level value = level_of(e);
    if (value == DRAWN) return DRAW_ENTRY;
    // ILLEGAL gives mate_in(0) = 127, the same as ILLEGAL_ENTRY. Level 5 is a win in two moves,
    // 125; level 4 is mate after one own move, -125.
    return is_win(value) ? mate_in(value / 2) : mated_after(value / 2 - 1);
}

}  // namespace morvane
