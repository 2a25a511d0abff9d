/*
 * Keeps the game position together with what depends on it: legal moves, phase tables, repetition
 * entries, search tables and the opening book's view of the game. playmove saves the old state as
 * a history node before it makes the move, and backmove pops that node and rebuilds the rest. New,
 * loaded and edited games replace the position as a whole and go through begin_from_position.
 * These routes all pass through take_up_position, which renews root_lists, so a change of pos that
 * bypasses it leaves the move lists stale.
 */
#include "engine/game_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "board/castling.h"
#include "board/history.h"
#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "book/book.h"
#include "engine/edit_mode.h"
#include "engine/shutdown.h"
#include "engine/test_positions.h"
#include "eval/phase_tables.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "search/tables.h"

namespace morvane {
namespace {

// What must be the same for a position to have been repeated.
struct position_identity {
    std::array<by_colour<bitboard>, PIECE_TYPES.size()> men;
    colour stm;
    std::uint32_t castling_rights;
    bool can_take_en_passant;

    bool operator==(const position_identity&) const = default;
};

// The game position before a move.
struct history_node {
    std::array<std::byte, POSITION_HEAD_BYTES> head;
    move_word root_move;
    move_lists prev_root_lists;
    position_identity identity;
    history_node* earlier;
};

history_node* game_history = nullptr;  // the latest node

// The phase before the engine's own move.
std::uint32_t saved_phase_bits = 0;

// By the king's and rooks' own flags. A side that is only taken to have castled, after a set-up,
// may well have its rights in the eyes of the referee.
std::uint32_t castling_rights() {
    std::uint32_t rights = 0;
    for (const colour side : {WHT, BLK})
        for (const castling& way : {SHORT_CASTLING, LONG_CASTLING})
            if (!has_flag(pos, flag_for(side, Ke1 | way.rook_flag)))
                rights |= flag_for(side, way.rook_flag);
    return rights;
}

std::uint32_t castled_flags(colour side) { return flag_for(side, OO_Wht | OOO_Wht); }

// root_lists holds legal moves only, so a pawn that has just advanced two squares counts only if
// it can really be taken.
bool can_take_en_passant() {
    for (const auto list : all_lists(root_lists))
        for (const move_slot slot : list)
            if (kind_of(move_of(slot)) == kind::ep) return true;
    return false;
}

position_identity identify_position() {
    return {{pos.brdP, pos.brdS, pos.brdG, pos.brdW, pos.brdH, pos.brdK},
            pos.stm,
            castling_rights(),
            can_take_en_passant()};
}

// Follows every change of the game position. As in castling_rights, being taken to have castled
// does not forbid castling in the game; only the search goes by it.
void take_up_position() {
    named_side.reset();
    const std::uint32_t castled = pos.pflg & (castled_flags(WHT) | castled_flags(BLK));
    pos.pflg &= ~castled;
    root_lists = generate_legal_moves(pos);
    pos.pflg |= castled;
}

history_node* alloc_history_node() {
    if (auto* node = new (std::nothrow) history_node{}) return node;
    if (ctl_xboard)
        send_error("Calloc failed!", "Terminating.");
    else
        log_err("\nCalloc failed! Terminating.\n", STAMPED);
    shutdown_engine(EXIT_FAILURE);
}

void push_history_node() {
    history_node* node = alloc_history_node();
    std::memcpy(node->head.data(), &pos, POSITION_HEAD_BYTES);
    node->root_move = root_move(pos);
    node->prev_root_lists = prev_root_lists;
    node->identity = identify_position();
    node->earlier = game_history;
    game_history = node;
}

std::unique_ptr<history_node> pop_history_node() {
    // Requires a node in the history, as it is read at once; both callers check game_history
    // first.
    std::unique_ptr<history_node> node(game_history);
    game_history = node->earlier;
    return node;
}

void free_game_history() {
    while (game_history) pop_history_node();
    game_ply = 0;
}

void restore_position(const history_node& node) {
    pos.stm = other(pos.stm);
    // Must precede the copy below, which overwrites the position whose entry is to go.
    remove_repetition(pos);

    // Searchers know a new repetition table by its generation, so that must not go back.
    const std::int32_t generation = pos.rep3_generation;
    std::memcpy(&pos, node.head.data(), POSITION_HEAD_BYTES);
    pos.rep3_generation = generation;
    std::ranges::fill(pos.plies, ply_entry{});
    root_move(pos) = node.root_move;
    prev_root_lists = node.prev_root_lists;
}

void log_phase(const char* which, std::uint32_t flags) {
    constexpr std::pair<std::uint32_t, const char*> PHASES[] = {
        {Opening, "otwarcie"}, {Middle, "gra srodkowa"}, {Ending, "koncowka"}};
    for (const auto& [bit, name] : PHASES)
        if (flags & bit) log_flow(formatted(" == %s faza : %s\n", which, name), UNSTAMPED);
}

// Compares with the phase before the engine's own move, so a change made by that move or by the
// reply is caught here. A saved value of 0 matches no phase, which is how moves between turns get
// the hash tables cleared.
void follow_phase() {
    const std::uint32_t phase = pos.pflg & GAME_PHASE_BITS;
    log_phase("poprzednia", saved_phase_bits);
    log_phase("nowa", phase);
    log_flow("playmove() : przeliczam tablice zaleznie od fazy gry\n", UNSTAMPED);
    recompute_phase_tables(pos);
    if (phase == saved_phase_bits) return;

    clear_pht();
    clear_eht();
    clear_qsce_hash();
    log_flow("playmove() : czyszczenie pht (pawn hash table) i eht (evaluate hash table)\n",
             STAMPED);
}

// Readies a valid position that has just been set up.
void begin_from_position() {
    prev_root_lists = {};
    take_up_position();
    recompute_phase_tables(pos);
    add_repetition(pos);
    clear_search_tables();
}

void setup_from_edit_boards() {
    // The old pos.stm is read before the position is overwritten, so when no side has been named
    // the side to move stays as it was.
    setup_position({.stm = named_side.value_or(pos.stm)}, pos);
    for (const colour side : {WHT, BLK})
        for (const piece_type type : PIECE_TYPES) men(pos, side, type) = edit_boards[side][type];
    complete_from_piece_boards(pos);
}

void initialize_edited_pos() {
    begin_from_position();
    log_phase("nowa", pos.pflg);
    log_flow("initialize_edited_pos() : przeliczam tablice zaleznie od fazy gry\n", STAMPED);
}

}  // namespace

void new_game() {
    free_game_history();
    in_book = load_test_position(START_SLOT);
    moves_out_of_book = 0;
    opening_request(OPN_RESET_GAME);
}

bool begin_edited_game() {
    in_book = false;
    free_game_history();
    setup_from_edit_boards();
    if (!validate_position(pos)) return false;

    book_enabled = true;
    // Comes before initialize_edited_pos, because the legal moves generated there depend on the
    // castling flags.
    derive_castle_flags(pos);
    initialize_edited_pos();
    opening_request(OPN_SET_POSITION, pos);
    return true;
}

bool load_test_position(int slot) {
    const test_position* record = find_test_position(slot);
    // Built in a separate position, so an unknown slot or an invalid record leaves the current one
    // untouched.
    const auto loaded = std::make_unique<position>();
    if (!record || !setup_valid_position(*record, *loaded)) return false;
    pos = *loaded;
    begin_from_position();
    return true;
}

void playmove(move_word move, move_source source) {
    // Comes first: identify_position reads pos and root_lists, which must both still describe the
    // position before the move.
    push_history_node();
    prev_root_lists = root_lists;
    if (pos.stm == BLK) in_book = false;
    if (source == OWN_MOVE) saved_phase_bits = pos.pflg & GAME_PHASE_BITS;
    if (source == MOVE_BETWEEN_TURNS) saved_phase_bits = 0;

    // A side merely taken to have castled may still castle in the game, so its flags are cleared
    // before make_root_move carries the castling out.
    if (kind_flags(kind_of(move)) & KIND_CASTLING) pos.pflg &= ~castled_flags(pos.stm);
    make_root_move(move, pos);
    // The flag is moved out of the position, so that it speaks of this move alone.
    last_move_repeated = has_flag(pos, Rep);
    pos.pflg &= ~Rep;
    take_up_position();
    ++game_ply;

    clear_history();
    // After the engine's own move the phase tables stay as they are; the next playmove from
    // another source catches up.
    if (source != OWN_MOVE) follow_phase();
    opening_request(OPN_MAKE_MOVE, move_to_coord(move));
}

void backmove(takeback_reason reason) {
    if (!game_history) return;
    if (reason != PONDER_TAKEBACK && moves_out_of_book > 0) --moves_out_of_book;
    restore_position(*pop_history_node());
    take_up_position();
    --game_ply;

    log_flow("backmove() : przeliczam tablice zaleznie od fazy gry\n", STAMPED);
    recompute_phase_tables(pos);
    log_flow("backmove() : czyszczenie ht, eht, pht, history\n", UNSTAMPED);
    clear_search_tables();
    opening_request(OPN_BACK_MOVE);
}

move_word match_move_text(std::string_view text) {
    // While pondering, the predicted move is already on the board, so the opponent's real move has
    // to be sought in the lists from before it.
    return find_move_by_text(ctl_pondering ? prev_root_lists : root_lists, text);
}

int count_occurrences() {
    const position_identity now = identify_position();
    int count = 1;
    // The half-move clock reaches back neither over a capture or pawn move nor over a set-up.
    const history_node* node = game_history;
    // The current position is the 1 that count starts with. With a clock of 4 at most 4 nodes are
    // looked at, and if only the one from four half-moves ago is identical the result is 2.
    for (int back = 0; back < pos.fifty && node; ++back, node = node->earlier)
        count += node->identity == now;
    return count;
}

}  // namespace morvane
