// The position: its head, the repetition table, and one entry for each ply of the line being
// searched. The processes of a group copy these records byte for byte, so their layout is fixed.
//
// The piece letters in field names are Polish: K king, H queen, W rook, G bishop, S knight, P pawn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/move_lists.h"

namespace morvane {

struct ht_entry;

template <class T>
using by_colour = std::array<T, 2>;

// The bits of pflg.
constexpr std::uint32_t Ke1 = 0x2, Ke8 = 0x4;              // that king has moved
constexpr std::uint32_t Wa1 = 0x8, Wa8 = 0x10;             // that rook has moved or was taken
constexpr std::uint32_t Wh1 = 0x20, Wh8 = 0x40;            // likewise
constexpr std::uint32_t OO_Wht = 0x80, OO_Blk = 0x100;     // has castled short
constexpr std::uint32_t OOO_Wht = 0x200, OOO_Blk = 0x400;  // has castled long
constexpr std::uint32_t Pawn2 = 0x800;                     // the last move was a double push
constexpr std::uint32_t capt = 0x1000;                     // the last move was a capture
constexpr std::uint32_t NullMv = 0x2000;                   // no further null move for now
constexpr std::uint32_t Opening = 0x4000, Middle = 0x8000, Ending = 0x10000;
constexpr std::uint32_t Rep = 0x100000;      // the position, or one on the way to it, repeats
constexpr std::uint32_t SpecEnd = 0x200000;  // an ending with very few pieces

constexpr std::uint32_t GAME_PHASE_BITS = Opening | Middle | Ending;

// Black's castling flags stand one bit above White's: flag_for(side, Ke1 | Wh1).
constexpr std::uint32_t flag_for(colour side, std::uint32_t white_flags) {
    return white_flags << side;
}

// An entry of the pawn hash. Scores are the evaluation's (a pawn is 100) from White's side; in the
// sets of files bit 0 is the a-file.
struct pht_entry {
    bitboard pawns;
    std::uint32_t phk;
    std::int16_t score;
    std::uint8_t w_passer_files, b_passer_files;
    std::uint8_t w_candidate_files, b_candidate_files;
    std::uint8_t passer_links;
    std::array<std::uint8_t, 4> shelter;  // White's king side and queen side, then Black's
    std::uint8_t passer_flags;
};
static_assert(sizeof(pht_entry) == 24);

struct rep3_entry {
    std::uint32_t key;           // hk2; 0 in a free entry
    std::uint16_t count;         // occurrences in the game and on the search path
    std::uint16_t search_count;  // occurrences on the search path alone
};

constexpr int REP3_ROWS_PER_SIDE = 1024;
using rep3_row = std::array<rep3_entry, 6>;
using repetition_table = std::array<rep3_row, std::size_t{2} * REP3_ROWS_PER_SIDE>;

// What entering a position did to the repetition table, so that another process can do the same.
struct repetition_record {
    std::uint32_t rep_row, rep_slot;
    rep3_entry rep_old, rep_new;  // rep_new.count is 0 when the row was full
};

// What a make overwrites and its undo puts back. Each kind of move uses only the fields it needs.
struct saved_state {
    std::uint64_t saved_hk1;
    std::uint32_t saved_hk2, saved_pflg, saved_phk;
    std::uint8_t saved_king_from;
    std::uint16_t saved_fifty;
    bitboard saved_brd, saved_brd45r, saved_brd45l, saved_brd90l;
    std::array<bitboard, 5> saved_boards;
    repetition_record repetition;  // of this ply's position, written by the make that reached it
};

// The squares from which each type of man would attack one square, usually a king's.
struct check_squares {
    std::int32_t flag;  // 1 while the boards describe the current position
    bitboard brdchkP, brdchkS, brdchkG, brdchkW;
    bitboard brdchkAll;
};

constexpr int MAX_OF_A_TYPE = 10;  // two pieces and eight promotions

// Where each man stands and what it attacks, squares of its own side included.
struct attack_maps {
    using square_list = std::array<std::uint8_t, MAX_OF_A_TYPE>;
    using attack_list = std::array<bitboard, MAX_OF_A_TYPE>;

    std::int32_t flag;  // 1 once built for the current node
    by_colour<std::uint8_t> cntS, cntG, cntW, cntH;
    by_colour<square_list> fldS, fldG, fldW, fldH;
    by_colour<std::uint8_t> fldK;
    by_colour<bitboard> atkAll, atkP, atkSU, atkGU, atkWU, atkHU;  // unions
    by_colour<bitboard> atklP, atkrP;  // pawn captures to the mover's left and right
    by_colour<bitboard> movP1, movP2;  // targets of single and double pushes
    by_colour<attack_list> atkS, atkG, atkW, atkH;
    by_colour<bitboard> atkK;
};

// How the side to move bears on the enemy's men; the search fills it on first use.
struct attack_cache {
    std::int32_t flag;
    bitboard safe_squares, unattacked_enemies;
    bitboard enemies_attacked, enemies_attacked2, enemies_attacked3;
};

enum search_layer : std::uint8_t { TOP_SEARCH, MID_SEARCH, QUIESCENCE_SEARCH };

// The position at one ply and the move made from it.
struct ply_entry {
    move_word crntmv;
    std::int32_t move_see;  // the exchange value of crntmv, from White's side
    search_layer node_kind;
    std::uint32_t incheck;  // the check word; 0 when the side to move is not in check
    bitboard coverbrd;      // where a man can stop a single check
    bitboard bindbrd;       // the pinned men of the side to move

    std::int32_t moves_searched;  // not counting the first
    std::int32_t lmr_reduction;   // of the move being searched, in 1/128 ply; at most 0
    bitboard checker_squares;     // where checks came from along the line
    bitboard king_check_squares;  // and where the kings stood then
    piece_type last_checker_type;
    ht_entry* ht_slot;
    attack_cache enemy_attack_cache;
    by_colour<std::array<bitboard, 5>> moved_piece_squares;  // left or reached along the line

    move_lists lists;
    attack_maps btbat;
    check_squares TrgtK;  // of the king of the side to move
    std::array<std::byte, 24> spare;
    saved_state saved;
};
static_assert(sizeof(ply_entry) == 3544);

constexpr int PLY_ENTRIES = 48;
constexpr int ROOT_PLY = 1;                // the game position; entry 0 holds the move before it
constexpr int LAST_PLY = PLY_ENTRIES - 1;  // no move can be made from here

struct position {
    // The keys cover the men only: not the side to move, castling rights or en passant.
    std::uint64_t hk1;
    std::uint32_t hk2;
    std::uint32_t phk;      // pawns only
    std::int32_t material;  // White minus Black
    std::int32_t crntply;
    colour stm;
    std::uint32_t pflg;
    pht_entry pawn_info;  // written by the evaluation
    colour rootstm;
    by_colour<std::int32_t> king_sq;
    std::uint16_t spare1;
    std::uint16_t fifty;  // half-moves since the last capture or pawn move
    std::int32_t pv_changed;
    std::array<std::byte, 12> spare2;

    by_colour<bitboard> brdK, brdH, brdW, brdG, brdS, brdP;
    by_colour<bitboard> brdBC;        // all men of a colour
    bitboard brd;                     // all men
    bitboard brd45r, brd45l, brd90l;  // brd rearranged so that a diagonal or file is a run of bits

    std::int32_t root_material;
    std::int32_t all_b_pcs, all_w_pcs;      // material without pawns
    std::int32_t all_b_pawns, all_w_pawns;  // material in pawns
    std::int32_t w_all_nb, b_all_nb;        // number of knights and bishops
    std::int32_t w_all_rq, b_all_rq;        // number of rooks and queens

    std::int32_t fifty_mark;  // the evaluation's scratch, as are the two arrays
    std::int32_t rep3_generation;
    by_colour<std::int32_t> eval_king_sq, king_danger;

    repetition_table rep3table;
    std::array<ply_entry, PLY_ENTRIES> plies;
};

constexpr std::size_t POSITION_HEAD_BYTES = offsetof(position, rep3table);

// The head as the processes of a group exchange it.
static_assert(offsetof(position, hk1) == 0 && offsetof(position, hk2) == 8);
static_assert(offsetof(position, phk) == 12 && offsetof(position, material) == 16);
static_assert(offsetof(position, crntply) == 20 && offsetof(position, stm) == 24);
static_assert(offsetof(position, pflg) == 28 && offsetof(position, pawn_info) == 32);
static_assert(offsetof(position, rootstm) == 56 && offsetof(position, king_sq) == 60);
static_assert(offsetof(position, fifty) == 70 && offsetof(position, pv_changed) == 72);
static_assert(offsetof(position, brdK) == 88 && offsetof(position, brdH) == 104);
static_assert(offsetof(position, brdW) == 120 && offsetof(position, brdG) == 136);
static_assert(offsetof(position, brdS) == 152 && offsetof(position, brdP) == 168);
static_assert(offsetof(position, brdBC) == 184 && offsetof(position, brd) == 200);
static_assert(offsetof(position, brd45r) == 208 && offsetof(position, brd45l) == 216);
static_assert(offsetof(position, brd90l) == 224 && offsetof(position, root_material) == 232);
static_assert(offsetof(position, all_b_pcs) == 236 && offsetof(position, all_w_pcs) == 240);
static_assert(offsetof(position, all_b_pawns) == 244 && offsetof(position, all_w_pawns) == 248);
static_assert(offsetof(position, w_all_nb) == 252 && offsetof(position, b_all_nb) == 256);
static_assert(offsetof(position, w_all_rq) == 260 && offsetof(position, b_all_rq) == 264);
static_assert(offsetof(position, fifty_mark) == 268 && offsetof(position, rep3_generation) == 272);
static_assert(offsetof(position, eval_king_sq) == 276 && offsetof(position, king_danger) == 284);
static_assert(POSITION_HEAD_BYTES == 292 && offsetof(position, plies) == 98600);
static_assert(sizeof(position) == 268712);

// The game position, and the one that this process searches.
alignas(64) inline position pos;

// The accessors below serve a const position and a changeable one alike.

constexpr auto& current_ply(auto& p) { return p.plies[p.crntply]; }
constexpr auto& parent_ply(auto& p) { return p.plies[p.crntply - 1]; }

// The move that led to the current position, and the one that led to the game position.
constexpr move_word prevmv(const position& p) { return parent_ply(p).crntmv; }
constexpr auto& root_move(auto& p) { return p.plies[0].crntmv; }

inline constexpr std::array piece_boards = {&position::brdP, &position::brdS, &position::brdG,
                                            &position::brdW, &position::brdH, &position::brdK};

constexpr auto& men(auto& p, colour side, piece_type type) { return (p.*piece_boards[type])[side]; }

constexpr bitboard all_pawns(const position& p) { return p.brdP[WHT] | p.brdP[BLK]; }

constexpr bitboard diagonal_sliders(const position& p, colour side) {
    return p.brdG[side] | p.brdH[side];
}

constexpr bitboard straight_sliders(const position& p, colour side) {
    return p.brdW[side] | p.brdH[side];
}

// The type of the man of `side` that stands on the square.
constexpr piece_type type_on(const position& p, colour side, int square) {
    for (const piece_type type : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN})
        if (contains(men(p, side, type), square)) return type;
    return KING;
}

constexpr auto& piece_material(auto& p, colour side) {
    return side == WHT ? p.all_w_pcs : p.all_b_pcs;
}
constexpr auto& pawn_material(auto& p, colour side) {
    return side == WHT ? p.all_w_pawns : p.all_b_pawns;
}
constexpr auto& minor_count(auto& p, colour side) { return side == WHT ? p.w_all_nb : p.b_all_nb; }
constexpr auto& major_count(auto& p, colour side) { return side == WHT ? p.w_all_rq : p.b_all_rq; }

constexpr bool has_flag(const position& p, std::uint32_t any_of) { return (p.pflg & any_of) != 0; }

constexpr bool has_castled(const position& p, colour side) {
    return has_flag(p, flag_for(side, OO_Wht | OOO_Wht));
}

// Where a pawn lands that takes en passant. Meaningful only while Pawn2 is set.
constexpr int en_passant_target(const position& p) { return to_of(prevmv(p)) + forward(p.stm); }

}  // namespace morvane
