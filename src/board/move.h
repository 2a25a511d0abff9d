// The 32-bit move word and the sixty kinds of move.
//
//   bits 0-5 kind, 6-11 from, 12-17 to, 18 Black moves    what the move is
//   bits 19-23 marks, 24-31 ordering key                  what its generator thought of it
#pragma once

#include <array>
#include <cstdint>

#include "board/squares.h"

namespace morvane {

using move_word = std::uint32_t;

// A list entry: the move in the low half, its history score in the high half.
using move_slot = std::uint64_t;

// A kind fixes the mover, the victim and the promoted piece: pxq_r is a pawn that takes a queen and
// becomes a rook.
namespace kind {
// clang-format off
enum : int {
    none,
    pxq, pxr, pxb, pxn, pxp, ep,
    pxq_q, pxq_r, pxq_b, pxq_n,
    pxr_q, pxr_r, pxr_b, pxr_n,
    pxb_q, pxb_r, pxb_b, pxb_n,
    pxn_q, pxn_r, pxn_b, pxn_n,
    nxq, nxr, nxb, nxn, nxp,
    bxq, bxr, bxb, bxn, bxp,
    rxq, rxr, rxb, rxn, rxp,
    qxq, qxr, qxb, qxn, qxp,
    kxq, kxr, kxb, kxn, kxp,
    castle_short, castle_long,
    prom_q, prom_r, prom_b, prom_n,
    pawn_push, knight, bishop, rook, queen, king,
    null,
};
// clang-format on
}  // namespace kind

constexpr int KIND_SLOTS = 64;

constexpr move_word NO_MOVE = 0;

constexpr move_word MOVE_BY_BLACK = 1 << 18;
constexpr move_word MOVE_TACTICAL = 1 << 19;  // a capture or a promotion
constexpr move_word MOVE_LOSING = 1 << 20;
constexpr move_word MOVE_DOUBTFUL = 1 << 21;  // only an exchange evaluation can tell
constexpr move_word MOVE_SAFE = 1 << 22;
constexpr move_word MOVE_GIVES_CHECK = 1 << 23;

constexpr move_word MOVE_IDENTITY_BITS = MOVE_TACTICAL - 1;
constexpr int MOVE_KEY_SHIFT = 24;

constexpr move_word compose_move(colour side, int move_kind, int from, int to) {
    return move_kind | from << 6 | to << 12 | side * MOVE_BY_BLACK;
}

constexpr move_word null_move(colour side) { return compose_move(side, kind::null, 0, 0); }

constexpr int kind_of(move_word move) { return static_cast<int>(move & 63); }
constexpr int from_of(move_word move) { return static_cast<int>(move >> 6 & 63); }
constexpr int to_of(move_word move) { return static_cast<int>(move >> 12 & 63); }
constexpr int squares_index(move_word move) { return static_cast<int>(move >> 6 & 4095); }
constexpr colour side_of(move_word move) { return static_cast<colour>(move >> 18 & 1); }
constexpr int key_of(move_word move) { return static_cast<int>(move >> MOVE_KEY_SHIFT); }

constexpr bool is_tactical(move_word move) { return (move & MOVE_TACTICAL) != 0; }
constexpr bool is_losing(move_word move) { return (move & MOVE_LOSING) != 0; }
constexpr bool is_doubtful(move_word move) { return (move & MOVE_DOUBTFUL) != 0; }
constexpr bool is_safe(move_word move) { return (move & MOVE_SAFE) != 0; }
constexpr bool gives_check(move_word move) { return (move & MOVE_GIVES_CHECK) != 0; }

constexpr bool same_move(move_word a, move_word b) { return ((a ^ b) & MOVE_IDENTITY_BITS) == 0; }

constexpr move_word without_key(move_word move) { return move & ((1 << MOVE_KEY_SHIFT) - 1); }

// `move` must have no key yet. Higher keys are tried earlier.
constexpr move_word with_key(move_word move, int key) {
    return move | static_cast<move_word>(key) << MOVE_KEY_SHIFT;
}

constexpr move_slot compose_slot(move_word move, std::uint32_t history_score) {
    return move | move_slot{history_score} << 32;
}

constexpr move_word move_of(move_slot slot) { return static_cast<move_word>(slot); }
constexpr std::uint32_t history_of(move_slot slot) { return slot >> 32; }

// From the men to the kind.

constexpr int quiet_kind(piece_type mover) { return kind::pawn_push + int{mover}; }
constexpr int promo_kind(piece_type promoted) { return kind::prom_q + (QUEEN - promoted); }

constexpr int capture_kind(piece_type attacker, piece_type victim) {
    return (attacker == PAWN ? kind::pxq : kind::nxq + 5 * (attacker - KNIGHT)) + (QUEEN - victim);
}

constexpr int capture_promo_kind(piece_type victim, piece_type promoted) {
    return kind::pxq_q + 4 * (QUEEN - victim) + (QUEEN - promoted);
}

// From the kind to the men.

enum legality_class : std::uint8_t {
    LEGALITY_ORDINARY,
    LEGALITY_EN_PASSANT,
    LEGALITY_KING,
    LEGALITY_CASTLING,
    LEGALITY_NULL,
};

constexpr std::uint8_t KIND_NULL = 0x01;
constexpr std::uint8_t KIND_QUIET = 0x02;
constexpr std::uint8_t KIND_CAPTURE = 0x04;
constexpr std::uint8_t KIND_SPECIAL_CAPTURE = 0x08;  // en passant, or with a promotion
constexpr std::uint8_t KIND_PROMOTION = 0x10;
constexpr std::uint8_t KIND_EN_PASSANT = 0x20;
constexpr std::uint8_t KIND_CASTLING = 0x40;

struct kind_facts {
    piece_type piece, victim, promoted;
    legality_class legality;
    std::uint8_t flags;
};

inline constexpr auto kind_table = [] {
    std::array<kind_facts, KIND_SLOTS> table{};
    table.fill({NO_PIECE, NO_PIECE, NO_PIECE, LEGALITY_ORDINARY, 0});
    for (const piece_type mover : PIECE_TYPES) {
        const auto legality = mover == KING ? LEGALITY_KING : LEGALITY_ORDINARY;
        table[quiet_kind(mover)] = {mover, NO_PIECE, NO_PIECE, legality, KIND_QUIET};
        for (const piece_type victim : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN})
            table[capture_kind(mover, victim)] = {mover, victim, NO_PIECE, legality, KIND_CAPTURE};
    }
    for (const piece_type promoted : {KNIGHT, BISHOP, ROOK, QUEEN}) {
        table[promo_kind(promoted)] = {PAWN, NO_PIECE, promoted, LEGALITY_ORDINARY, KIND_PROMOTION};
        for (const piece_type victim : {KNIGHT, BISHOP, ROOK, QUEEN})
            table[capture_promo_kind(victim, promoted)] = {
                PAWN, victim, promoted, LEGALITY_ORDINARY, KIND_PROMOTION | KIND_SPECIAL_CAPTURE};
    }
    table[kind::ep] = {PAWN, PAWN, NO_PIECE, LEGALITY_EN_PASSANT,
                       KIND_EN_PASSANT | KIND_SPECIAL_CAPTURE};
    for (const int castling : {kind::castle_short, kind::castle_long})
        table[castling] = {KING, NO_PIECE, NO_PIECE, LEGALITY_CASTLING, KIND_CASTLING};
    table[kind::null] = {NO_PIECE, NO_PIECE, NO_PIECE, LEGALITY_NULL, KIND_NULL};
    return table;
}();

constexpr piece_type kind_piece(int move_kind) { return kind_table[move_kind].piece; }
constexpr piece_type kind_victim(int move_kind) { return kind_table[move_kind].victim; }
constexpr piece_type kind_promoted(int move_kind) { return kind_table[move_kind].promoted; }
constexpr bool kind_promotes(int move_kind) { return kind_promoted(move_kind) != NO_PIECE; }
constexpr legality_class kind_legality(int move_kind) { return kind_table[move_kind].legality; }
constexpr std::uint8_t kind_flags(int move_kind) { return kind_table[move_kind].flags; }

constexpr piece_type piece_of(move_word move) { return kind_piece(kind_of(move)); }

// What the mover's material balance gains by a move of this kind.
constexpr int material_gain(int move_kind) {
    const kind_facts& facts = kind_table[move_kind];
    return (facts.victim == NO_PIECE ? 0 : piece_value[facts.victim]) +
           (facts.promoted == NO_PIECE ? 0 : piece_value[facts.promoted] - piece_value[PAWN]);
}

static_assert(capture_kind(PAWN, PAWN) == kind::pxp && capture_kind(KING, PAWN) == kind::kxp);
static_assert(capture_promo_kind(KNIGHT, KNIGHT) == kind::pxn_n && kind::null == 60);

}  // namespace morvane
