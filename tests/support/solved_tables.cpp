/*
 * Turns solved endings into tablebase files, and carries endings between a list of men and the
 * engine's board. To fill a table, the men read from its name are run through their placements,
 * each placement is solved, and its value goes to the index that the table's own function gives.
 * The public functions that alter an ending work on a copy of the caller's, whereas put_on_board
 * changes the shared pos, so each call replaces the ending set up before.
 */
#include "support/solved_tables.h"

#include <algorithm>
#include <stdexcept>

#include "board/geometry.h"
#include "board/setup.h"
#include "egtb/block_cache.h"
#include "egtb/enumerations.h"
#include "egtb/probe.h"
#include "egtb/registration.h"
#include "egtb/table_files.h"
#include "support/emd_encoder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

// Pawns leave only the left-right mirror, so the king to move is kept to half the board.
constexpr bitboard QUEENS_SIDE = file_mask(A1) | file_mask(B1) | file_mask(C1) | file_mask(D1);
// Without pawns the board can also be turned, and symmetry brings any square to one of these ten.
constexpr bitboard TRIANGLE = board_of(A1, B1, C1, D1, B2, C2, D2, C3, D3, D4);

constexpr bitboard squares_for(piece_type type) {
    return type == PAWN ? ~(rank_mask(A1) | rank_mask(A8)) : ~bitboard{0};
}

// Places the men from number `man` on by recursion; `taken` keeps two from sharing a square. The
// visitor sees the one ending that is being changed, so it must copy what it wants to keep.
void place_the_rest(ending& e, int man, bitboard taken,
                    const std::function<void(const ending&)>& visit) {
    if (man == e.count) return visit(e);
    for (const int square : squares_of(squares_for(e.places[man].type) & ~taken)) {
        e.places[man].square = square;
        place_the_rest(e, man + 1, taken | set_mask(square), visit);
    }
}

std::uint64_t index_of(const egtb_desc& desc, const ending& e) {
    by_colour<egtb_piece_list> lists;
    by_colour<std::size_t> length{};
    for (const placed_man& man : e.men())
        lists[man.side][length[man.side]++] = piece_word(man.type, table_square(man.square));
    // The lists carry no length, so the end mark tells the index function where each stops.
    for (const colour side : {WHT, BLK}) lists[side][length[side]] = EGTB_LIST_END;
    const int ep = e.passed_square ? table_square(*e.passed_square) : EGTB_NO_EN_PASSANT;
    return desc.index_fn[e.stm](lists[WHT], lists[BLK], ep, false);
}

std::string solved_side(const egtb_desc& desc, colour to_move) {
    init_enumerations();
    ending material = material_of(desc.name);
    material.stm = to_move;
    const auto pawns = std::ranges::count(material.men(), PAWN, &placed_man::type);

    // Indices that no legal placement reaches keep this value.
    std::string entries(desc.length[to_move], ILLEGAL_ENTRY);
    const auto store = [&](const ending& e) {
        // Skipping illegal placements keeps them from overwriting a legal one with the same index.
        if (const int entry = solved_entry(e); entry != ILLEGAL_ENTRY)
            entries.at(index_of(desc, e)) = static_cast<char>(entry);
    };
    for_each_placement(material, pawns ? QUEENS_SIDE : TRIANGLE, [&](const ending& e) {
        store(e);
        // En passant needs a pawn on each side, so with fewer than two there is nothing more to
        // store.
        if (pawns < 2) return;
        if (const std::optional<ending> pushed = after_double_push(e)) store(*pushed);
    });
    return entries;
}

}  // namespace

const egtb_desc& table_named(std::string_view name) {
    for (const egtb_desc& desc : std::span(egtb_descs).subspan(1))
        if (desc.name == name) return desc;
    throw std::invalid_argument("no table " + std::string(name));
}

ending material_of(std::string_view table_name) {
    ending e;
    for (const colour side : {WHT, BLK}) e.places[e.count++] = {side, KING, A8};
    colour side = WHT;
    // The first letter is White's king, already placed above, and the next 'k' only switches the
    // side: "kqkr" gives both kings, a white queen and a black rook. An unknown letter makes find
    // return npos, and at throws.
    for (const char letter : table_name.substr(1)) {
        if (letter == 'k')
            side = BLK;
        else
            e.places.at(e.count++) = {side, PIECE_TYPES.at(std::string_view("pnbrq").find(letter)),
                                      A8};
    }
    return e;
}

void for_each_placement(ending e, bitboard king_squares,
                        const std::function<void(const ending&)>& visit) {
    // Place 0 must hold the king to move, as only that one is limited to `king_squares`.
    if (e.places[0].side != e.stm) std::swap(e.places[0], e.places[1]);
    for (const int square : squares_of(king_squares)) {
        e.places[0].square = square;
        place_the_rest(e, 1, set_mask(square), visit);
    }
}

ending random_placement(ending e, std::mt19937& random) {
    bitboard taken = 0;
    for (placed_man& man : e.men()) {
        // Draws again until the square is free and, for a pawn, off the first and last ranks.
        do man.square = static_cast<int>(random() % 64);
        while (!contains(squares_for(man.type) & ~taken, man.square));
        taken |= set_mask(man.square);
    }
    e.stm = random() % 2 ? BLK : WHT;
    return e;
}

std::optional<ending> after_double_push(ending e) {
    bitboard occupied = 0, in_reach = 0;
    for (const placed_man& man : e.men()) {
        occupied |= set_mask(man.square);
        if (man.side == e.stm && man.type == PAWN) in_reach |= pawn_attacks[man.side][man.square];
    }
    for (const placed_man& man : e.men()) {
        if (man.side == e.stm || man.type != PAWN || relative_rank(man.side, man.square) != RANK_4)
            continue;
        // With White to move and a black pawn on d5, `passed` is d6 and `start` is d7. Both must
        // be empty, and a white pawn on c5 or e5 must attack d6.
        const int passed = man.square - forward(man.side), start = passed - forward(man.side);
        if (!contains(in_reach, passed) || (occupied & board_of(passed, start))) continue;
        e.passed_square = passed;
        return e;
    }
    return std::nullopt;
}

ending with_colours_exchanged(ending e) {
    for (placed_man& man : e.men())
        man = {other(man.side), man.type, relative_square(BLK, man.square)};
    e.stm = other(e.stm);
    if (e.passed_square) e.passed_square = relative_square(BLK, *e.passed_square);
    return e;
}

// Lists White's men before Black's, by type, so the kings need not lead as for_each_placement
// requires.
ending ending_of(const position& p) {
    ending e;
    for (const colour side : {WHT, BLK})
        for (const piece_type type : PIECE_TYPES)
            for (const int square : squares_of(men(p, side, type)))
                e.places.at(e.count++) = {side, type, square};
    e.stm = p.stm;
    if (has_flag(p, Pawn2)) e.passed_square = en_passant_target(p);
    return e;
}

position& put_on_board(const ending& e) {
    for (const auto boards : piece_boards) pos.*boards = {};
    for (const placed_man& man : e.men()) men(pos, man.side, man.type) |= set_mask(man.square);
    // Runs only after the piece boards are filled, since the rest of the position is derived from
    // them.
    complete_from_piece_boards(pos);
    pos.crntply = ROOT_PLY;
    pos.stm = pos.rootstm = e.stm;
    pos.pflg = Ke1 | Ke8;
    // Clears the move left by an earlier ending, which the en passant case below then replaces.
    root_move(pos) = NO_MOVE;
    if (e.passed_square) {
        // The side that is not to move made the push. For a black pawn passing d6 a step leads
        // down the board, so the move runs from d7 to d5.
        const int step = forward(other(e.stm));
        pos.pflg |= Pawn2;
        root_move(pos) = compose_move(other(e.stm), kind::pawn_push, *e.passed_square - step,
                                      *e.passed_square + step);
    }
    return pos;
}

int solved_result(const ending& e) {
    const int entry = solved_entry(e);
    if (entry == DRAW_ENTRY) return 0;
    // Entry 1 becomes one ply less than mate_in(0). Entry -1 becomes mated_after(0) itself, and -3
    // becomes mated_after(0) + 2, so longer losses score higher.
    return entry > 0 ? mate_in(0) - entry : mated_after(0) - entry - 1;
}

void write_table(const std::filesystem::path& directory, std::string_view name,
                 table_format format) {
    const egtb_desc& desc = table_named(name);
    // Checked before solving starts, so a refused table leaves no file behind.
    if (desc.number >= EGTB_FIRST_FIVE_MEN) throw std::invalid_argument("too many men to solve");
    // A table that stores one side gets only the file with White to move.
    for (int side = 0; side < stored_sides(desc); ++side) {
        const std::string entries = solved_side(desc, side == 0 ? WHT : BLK);
        const std::string file = std::string(name) + (side == 0 ? ".nbw" : ".nbb");
        if (format == table_format::PLAIN)
            write_file(directory / file, entries);
        else
            write_file(directory / (file + ".emd"), emd_file(entries));
    }
}

void write_blank_file(const std::filesystem::path& path, std::uint64_t size) {
    // Creates the file or empties an old one first, because resize_file needs an existing file and
    // would keep its old bytes; the bytes it adds read as zero.
    write_file(path, "");
    std::filesystem::resize_file(path, size);
}

void use_tables(const std::string& directories, std::size_t cache_blocks) {
    // The cache size is given in blocks and converted here to the cost that init_egtb_cache takes;
    // its result decides whether tables are enabled.
    egtb_max_men = register_egtb_files(directories.c_str());
    egtb_enabled = init_egtb_cache(cache_blocks * EGTB_CACHE_BLOCK_COST);
}

}  // namespace morvane
