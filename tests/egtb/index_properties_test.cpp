// What must hold for every table: positions and entries correspond, and fill the file to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "egtb/enumerations.h"
#include "egtb/table_position.h"

namespace morvane {
namespace {

// Under the sanitizers the exhaustive test takes only a share of the king pairs.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int KING_PAIR_STRIDE = 23;
#else
constexpr int KING_PAIR_STRIDE = 1;
#endif

int mirror_files(int square) { return square ^ 7; }
int mirror_ranks(int square) { return square ^ 56; }
int transpose(int square) { return square % 8 * 8 + square / 8; }

// Calls visit(position) for both sides of the tables from `first` to `last`, until one fails.
template <class Visit>
void for_each_side(int first, int last, Visit visit) {
    init_enumerations();
    for (int table = first; table <= last; ++table)
        for (int side = 0; side < 2 && !testing::Test::HasFatalFailure(); ++side)
            visit(table_position(egtb_descs[table], side));
}

bool has_pawn(const table_position& position, int side) {
    return std::ranges::any_of(
        position.men(), [&](const table_man& man) { return man.side == side && man.type == PAWN; });
}

bool can_have_en_passant(const table_position& position) {
    return has_pawn(position, 0) && has_pawn(position, 1);
}

// Calls visit() for each legal way to put the men after the kings on `squares`, with and without
// en passant. Like men are put in rising order only.
template <class Visit>
void for_each_placing(table_position& position, bitboard squares, const Visit& visit,
                      std::size_t next = 2) {
    if (next == position.count) {
        if (!position.is_legal()) return;
        visit();
        const int forward = position.side == 0 ? 8 : -8;
        for (const table_man& man : position.men()) {
            if (man.type != PAWN || man.side == position.side) continue;
            position.ep = man.square + forward;
            if (position.is_legal()) visit();
        }
        position.ep = EGTB_NO_EN_PASSANT;
        return;
    }
    table_man& man = position.all_men[next];
    const table_man& before = position.all_men[next - 1];
    const bool twin = man.side == before.side && man.type == before.type;
    for (const int square : squares_of(squares)) {
        if (twin && square < before.square) continue;
        if (man.type == PAWN && (square < 8 || square >= 56)) continue;
        man.square = square;
        for_each_placing(position, squares & clear_mask(square), visit, next + 1);
    }
}

// The positions visited are no images of each other, but for the two that the files keep of kings
// on the long diagonal. The test of symmetries shows that all other positions fall on these.
TEST(IndexProperties, PositionsOfUpToFourMenHaveEntriesOfTheirOwn) {
    for_each_side(1, EGTB_FIRST_FIVE_MEN - 1, [](table_position position) {
        std::vector<bool> taken(position.desc->length[position.side]);
        int pair = 0;
        for_each_king_pair(position.has_pawns() ? WITH_PAWNS : PAWNLESS, [&](int mover, int other) {
            if (pair++ % KING_PAIR_STRIDE != 0 || testing::Test::HasFatalFailure()) return;
            position.king(position.side) = mover;
            position.king(1 - position.side) = other;
            for_each_placing(position, ~board_of(mover, other), [&] {
                const std::uint64_t index = position.index();
                if (index >= taken.size() || taken[index]) FAIL() << position << " has " << index;
                taken[index] = true;
            });
        });
    });
}

constexpr bitboard squares_named(std::string_view names) {
    bitboard squares = 0;
    for (std::size_t i = 0; i < names.size(); i += 3)
        squares |= set_mask(square_named(names.substr(i)));
    return squares;
}

// The highest index has the last pair of kings, and the men as near to h8 as they can be; or to h1,
// where they are numbered upside down; or about the last capture en passant.
std::uint64_t highest_legal_index(table_position position) {
    const bool pawns = position.has_pawns();
    const bool flipped =
        position.side == 1 && pawns && (has_pawn(position, 1) || position.men().back().side == 0);
    int primary = square_named(pawns ? "d8" : "d4"), other = square_named("h8");
    bitboard squares = squares_named("c7 d7 e7 f7 g7 h7 a8 b8 c8 d8 e8 f8 g8");
    if (can_have_en_passant(position)) {
        squares = squares_named("d7 e7 f7 g7 h7 b8 c8 e8 f8 g8") |
                  squares_named(position.side == 0 ? "f5 g5 h5" : "g4 h4");
    } else if (flipped) {
        primary = mirror_ranks(primary);
        other = mirror_ranks(other);
        squares = squares_named("c1 e1 f1 g1 f2 g2 h2 f8 g8 h8");
    }
    position.king(position.side) = primary;
    position.king(1 - position.side) = other;
    std::uint64_t highest = 0;
    for_each_placing(position, squares & ~board_of(primary, other),
                     [&] { highest = std::max(highest, position.index()); });
    return highest;
}

TEST(IndexProperties, EveryFileEndsWithALegalPosition) {
    for_each_side(1, EGTB_TABLE_COUNT, [](const table_position& position) {
        const egtb_desc& desc = *position.desc;
        if (&desc == &table_named("kpppkp")) return;
        if (position.side == 1 && (desc.flags & EGTB_SYMMETRIC) != 0) return;
        EXPECT_EQ(highest_legal_index(position) + 1, desc.length[position.side]) << position;
    });
}

table_position random_legal(table_position position, bool en_passant, std::mt19937& random) {
    do {
        for (table_man& man : position.men()) man.square = random() % 64;
        if (!en_passant) continue;
        const int victim = (position.side == 0 ? 32 : 24) + random() % 8;
        position.ep = victim + (position.side == 0 ? 8 : -8);
        for (table_man& man : position.men()) {
            if (man.type != PAWN || random() % 2 != 0) continue;
            man.square = man.side != position.side ? victim : victim + (random() % 2 ? 1 : -1);
        }
    } while (!position.is_legal());
    return position;
}

bool kings_share_a_long_diagonal(table_position position) {
    const auto both = [&](int (*image)(int)) {
        const int a = image(position.king(0)), b = image(position.king(1));
        return a == transpose(a) && b == transpose(b);
    };
    return both(transpose) || both(mirror_files);
}

// The images in which the index must not change.
void expect_symmetries(const table_position& position, std::mt19937& random) {
    const std::uint64_t index = position.index();
    ASSERT_EQ(position.mapped(mirror_files).index(), index) << position;
    ASSERT_EQ(position.mapped(mirror_ranks).index(true), index) << position;
    if (!position.has_pawns()) {
        ASSERT_EQ(position.mapped(mirror_ranks).index(), index) << position;
        if (!kings_share_a_long_diagonal(position)) {
            ASSERT_EQ(position.mapped(transpose).index(), index) << position;
        }
    }

    table_position changed = position;
    std::ranges::shuffle(changed.men().subspan(2), random);
    if (!can_have_en_passant(position)) changed.ep = random() % 64;
    ASSERT_EQ(changed.index(), index) << changed;

    if ((position.desc->flags & EGTB_SYMMETRIC) != 0) {
        table_position exchanged = position.mapped(mirror_ranks);
        exchanged.side ^= 1;
        for (table_man& man : exchanged.men()) man.side ^= 1;
        ASSERT_EQ(exchanged.index(), index) << position;
    }
}

TEST(IndexProperties, RandomPositionsLieInTheFileAndShareItWithTheirImages) {
    std::mt19937 random(1);
    for_each_side(1, EGTB_TABLE_COUNT, [&](const table_position& men) {
        const bool en_passant_cut_off = men.side == 0 && men.desc == &table_named("kpppkp");
        for (int i = 0; i < 400 && !testing::Test::HasFatalFailure(); ++i) {
            const bool en_passant = i % 2 != 0 && can_have_en_passant(men);
            const table_position position = random_legal(men, en_passant, random);
            ASSERT_LT(position.index(),
                      men.desc->length[men.side] + (en_passant && en_passant_cut_off ? 62609 : 0))
                << position;
            expect_symmetries(position, random);
        }
    });
}

// The sanitizers watch the tables here.
TEST(IndexProperties, AnySquaresAreSafeAndTheListsAreUsedUp) {
    std::mt19937 random(2);
    for_each_side(1, EGTB_TABLE_COUNT, [&](const table_position& position) {
        for (int i = 0; i < 100; ++i) {
            std::array<egtb_piece_list, 2> lists{}, used_up{};
            std::array<int, 2> sizes{};
            const int range = i % 2 != 0 ? 64 : 0xffff;
            for (const table_man& man : position.men())
                lists[man.side][sizes[man.side]++] = piece_word(man.type, random() % range);
            for (const int side : {0, 1})
                lists[side][sizes[side]] = used_up[side][sizes[side]] = EGTB_LIST_END;
            const int ep = i % 3 != 0 ? EGTB_NO_EN_PASSANT : random() % range;
            position.desc->index_fn[position.side](lists[0], lists[1], ep, random() % 2 != 0);
            ASSERT_EQ(lists, used_up) << position;
        }
    });
}

}  // namespace
}  // namespace morvane
