/*
 * Finds the table that covers a position's material and turns the stored score into a distance to
 * mate. choose_table looks the material up, settles which colour plays the table's side A and
 * builds the two lists of men; read_egtb_result makes an index of them and fetches the score. A
 * full position comes in through probe_egtb_position, which adds the en passant square, and bare
 * kings and pawns through probe_egtb_for_eval, which runs both halves at once. Whether a table is
 * there at all is read from egtb_files.
 */
#include "egtb/probe.h"

#include <algorithm>
#include <cstdlib>

#include "board/legality.h"
#include "egtb/block_cache.h"
#include "egtb/table_files.h"

namespace morvane {
namespace {

// Nobody knows where the files of this table keep their en passant positions.
constexpr int KPPPKP = 346;

using boards_by_type = std::array<bitboard, PIECE_TYPES.size()>;

// Kings are not counted, since both sides have one.
material_counts count_material(const by_colour<boards_by_type>& boards) {
    material_counts counts;
    for (const piece_type type : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) {
        counts[type] = count_bits(boards[WHT][type]);
        counts[MATERIAL_OF_B + type] = count_bits(boards[BLK][type]);
    }
    return counts;
}

// Only for material that has a table, and so fits the list.
egtb_piece_list build_piece_list(const boards_by_type& boards) {
    // The king goes in first because take_king_square reads entry 0.
    egtb_piece_list list{};
    std::size_t length = 0;
    for (const piece_type type : {KING, PAWN, KNIGHT, BISHOP, ROOK, QUEEN})
        for (const int square : squares_of<HIGHEST_FIRST>(boards[type]))
            list[length++] = piece_word(type, table_square(square));
    list[length] = EGTB_LIST_END;
    return list;
}

// One extent is enough: the position may be in it.
bool has_file(const egtb_desc& desc, int side) {
    const egtb_side_slot& files = egtb_files[desc.number][stored_side(desc, side)];
    return files && std::ranges::any_of(files->extents, [](const egtb_extent& extent) {
               return !extent.path.empty();
           });
}

std::optional<egtb_probe_state> choose_table(colour to_move,
                                             const by_colour<boards_by_type>& boards) {
    // The sign tells who has the men named first. If Black has the queen of kqk, the number is
    // negative, side A is Black, and Black to move is side 0.
    const int found = find_egtb_by_counts(count_material(boards));
    if (found == 0) return std::nullopt;

    const colour side_a = found > 0 ? WHT : BLK;
    const int table = std::abs(found), side = to_move == side_a ? 0 : 1;
    if (!has_file(egtb_descs[table], side)) return std::nullopt;
    return egtb_probe_state{.table = table,
                            .side = side,
                            .invert = side_a == BLK,
                            .list_a = build_piece_list(boards[side_a]),
                            .list_b = build_piece_list(boards[other(side_a)]),
                            .ep_square = EGTB_NO_EN_PASSANT};
}

// Holds in check too: a double push checks with the pawn, which the capture removes, or uncovers a
// slider, which the test of legality sees.
bool can_take_en_passant(const position& p) {
    // One legal capture is enough. If the pawns that could take are all pinned, the position is
    // looked up as one without en passant.
    for (const int from : squares_of(en_passant_capturers(p)))
        if (check_legality(compose_move(p.stm, kind::ep, from, en_passant_target(p)), p))
            return true;
    return false;
}

std::optional<egtb_result> probe_egtb_king_pawns(colour to_move, by_colour<bitboard> kings,
                                                 by_colour<bitboard> pawns) {
    // Must start empty, as the other types are counted too and would otherwise spoil the material.
    by_colour<boards_by_type> boards{};
    for (const colour side : {WHT, BLK}) {
        boards[side][KING] = kings[side];
        boards[side][PAWN] = pawns[side];
    }
    const std::optional<egtb_probe_state> state = choose_table(to_move, boards);
    return state ? read_egtb_result(*state) : std::nullopt;
}

}  // namespace

std::optional<egtb_probe_state> probe_egtb_position(const position& p) {
    by_colour<boards_by_type> boards;
    for (const colour side : {WHT, BLK})
        for (const piece_type type : PIECE_TYPES) boards[side][type] = men(p, side, type);

    std::optional<egtb_probe_state> state = choose_table(p.stm, boards);
    if (state && can_take_en_passant(p)) state->ep_square = table_square(en_passant_target(p));
    return state;
}

// The state is a copy because the index function strikes the men off both lists as it takes them.
// The caller's state can be read again.
std::optional<egtb_result> read_egtb_result(egtb_probe_state state) {
    if (state.table == KPPPKP && state.ep_square != EGTB_NO_EN_PASSANT) return std::nullopt;

    const egtb_index_function index_of = egtb_descs[state.table].index_fn[state.side];
    const std::uint64_t index = index_of(state.list_a, state.list_b, state.ep_square, state.invert);
    const egtb_score score = read_egtb_score(state.table, state.side, index);
    // Comes before the conversion, which would make a mate distance of it.
    if (score == EGTB_NO_VALUE) return std::nullopt;
    if (score == 0) return 0;
    // The nearer the mate, the closer the score is to EGTB_MATE in size: EGTB_MATE - 3 becomes 3,
    // and -EGTB_MATE + 1 becomes -1.
    return (score > 0 ? EGTB_MATE : -EGTB_MATE) - score;
}

std::optional<egtb_result> probe_egtb_for_eval(colour to_move, bitboard white_king,
                                               bitboard black_king, bitboard white_pawns,
                                               bitboard black_pawns) {
    // probe_egtb_position does not look at this switch, so its callers have to.
    if (!egtb_enabled) return std::nullopt;
    return probe_egtb_king_pawns(to_move, {white_king, black_king}, {white_pawns, black_pawns});
}

}  // namespace morvane
