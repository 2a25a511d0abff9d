// The endgame tables that the engine can read, and the registry that finds one by its material.
//
// A table is named for its men: "kqrkb" is side A with king, queen and rook against side B with
// king and bishop. Its side 0 holds the positions with A to move, its side 1 those with B to move.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "egtb/piece_list.h"

namespace morvane {

constexpr std::uint32_t EGTB_SYMMETRIC = 1;  // the file of side 0 serves both sides
constexpr std::uint32_t EGTB_16BIT = 2;      // two bytes for an entry instead of one
constexpr std::uint32_t EGTB_SPLIT = 4;      // a side is stored in several files, its extents

struct egtb_desc {
    int number;  // its place in egtb_descs
    std::uint32_t flags;
    std::array<egtb_index_function, 2> index_fn;  // by side
    char name[8];
    std::array<std::uint64_t, 2> length;  // entries, by side
};

// The tables are numbered from 1, by rising number of men.
constexpr int EGTB_TABLE_COUNT = 440;
constexpr int EGTB_FIRST_FOUR_MEN = 6;
constexpr int EGTB_FIRST_FIVE_MEN = 36;
constexpr int EGTB_FIRST_SIX_MEN = 146;

// Entry 0 is a dummy, "kk", without lengths or index functions.
extern const std::array<egtb_desc, EGTB_TABLE_COUNT + 1> egtb_descs;

// The pawns, knights, bishops, rooks and queens of side A, then those of side B.
using material_counts = std::array<int, 10>;

constexpr int MATERIAL_OF_B = 5;  // add a piece_type

material_counts parse_egtb_name(std::string_view name);

// Makes the empty registry; later calls do nothing.
void build_signature_tree();

// Enters the table under its material and, unless it is symmetric, under that with the colours
// exchanged. Nothing is ever removed. False when the registry has no place for such material.
bool register_egtb_signature(const egtb_desc& desc);

// With White as side A of `counts`: the number of the registered table of that material, negated
// when the table's side A is Black, or 0 when there is none. kpkp is always found negated.
int find_egtb_by_counts(const material_counts& counts);

}  // namespace morvane
