/*
 * Builds the descriptions of all the tables at compile time. The list gives each table's name,
 * flags and shortfall; layout_of derives the index layout from the men in the name and the side to
 * move, and index_of turns each layout into a function of its own.
 */
#include "egtb/catalogue.h"

#include <utility>

#include "egtb/index6/rules.h"
#include "egtb/index_function.h"
#include "egtb/table_list.h"

namespace morvane {
namespace {

// A symmetric table has only the layout of side 0.
constexpr bool borrows_side_0(int table, int side) {
    return side == 1 && (egtb_table_list[table].flags & EGTB_SYMMETRIC) != 0;
}

constexpr index_layout layout_of(int table, int side) {
    const table_men men = men_of_table(egtb_table_list[table].name);
    const index_rule rule = men.with_kings() == 6 ? six_man_rule(men) : small_table_rule(men);
    return derive_layout(men, borrows_side_0(table, side) ? 0 : side, rule);
}

template <int Table, int Side>
constexpr index_layout layout = layout_of(Table, Side);

template <int Table, int Side>
std::uint64_t index_of(egtb_piece_list& a, egtb_piece_list& b, int ep, bool invert) {
    static constexpr index_details DETAILS = layout<Table, Side>.details;
    constexpr bool EXCHANGE_COLOURS = borrows_side_0(Table, Side);
    // The side to move is passed first. Side 1 of a symmetric table uses the layout of side 0, so
    // there the inequality flips invert; elsewhere it leaves it alone.
    return index_of_shape<layout<Table, Side>.shape>(Side == 0 ? a : b, Side == 0 ? b : a, ep,
                                                     invert != EXCHANGE_COLOURS, DETAILS);
}

template <int Table>
constexpr egtb_desc describe() {
    constexpr egtb_table_entry ENTRY = egtb_table_list[Table];
    // The array is indexed by table number, so a list out of order must not compile.
    static_assert(ENTRY.number == Table);
    egtb_desc desc{Table, ENTRY.flags, {}, {}, {}};
    // copy writes no terminator; the zeros already in name supply it.
    ENTRY.name.copy(desc.name, ENTRY.name.size());
    if constexpr (Table != 0) {
        desc.index_fn = {index_of<Table, 0>, index_of<Table, 1>};
        desc.length = {layout<Table, 0>.size - ENTRY.shortfall[0],
                       layout<Table, 1>.size - ENTRY.shortfall[1]};
    }
    return desc;
}

template <int... Tables>
constexpr auto describe_all(std::integer_sequence<int, Tables...>) {
    return std::array<egtb_desc, sizeof...(Tables)>{describe<Tables>()...};
}

}  // namespace

constinit const std::array<egtb_desc, EGTB_TABLE_COUNT + 1> egtb_descs =
    describe_all(std::make_integer_sequence<int, EGTB_TABLE_COUNT + 1>());

}  // namespace morvane
