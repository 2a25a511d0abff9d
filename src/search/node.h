// A node of the top or mid search while it lives, and the steps that the two searches share.
#pragma once

#include <cstdint>

#include "search/hash_table.h"
#include "search/scores.h"

namespace morvane {

// What has happened on the path to a node. A child gets its parent's flags and child flags.
using node_flags = std::uint32_t;

constexpr node_flags PATH_PRINCIPAL_EXTENDED = 0x1, PATH_PRINCIPAL_EXTENDED_TWICE = 0x400000;
constexpr node_flags PATH_CHECK_1 = 0x2, PATH_CHECK_2 = 0x4, PATH_CHECK_3 = 0x8;
constexpr node_flags PATH_LOOSE_RECAPTURE = 0x80;  // an exchange that was not plainly one
constexpr node_flags PATH_RECAPTURE_1 = 0x100, PATH_RECAPTURE_2 = 0x200;
constexpr node_flags PATH_PASSER_PUSH = 0x400, PATH_PASSER_PUSHES = 0xc00;  // a count of 0 to 3
constexpr node_flags PATH_ATTACK_EXTENDED = 0x1000;  // a quiet attack went beyond the frontier
constexpr node_flags PATH_WINDOW_CLOSED = 0x8000;    // shallow entries may narrow no further
constexpr node_flags PATH_CHECK_1_PLY_AGO = 0x80000, PATH_CHECK_2_PLIES_AGO = 0x100000,
                     PATH_CHECK_3_PLIES_AGO = 0x200000;
constexpr node_flags PATH_EN_PRISE_EXTENDED = 0x2000000;
constexpr node_flags PATH_ROOT_SACRIFICE = 0x4000000;
constexpr node_flags PATH_HORIZON_FILLED = 0x8000000;

// The value of pruning_eval until the node has been evaluated.
constexpr int NOT_EVALUATED = 64000;

struct search_node {
    position& p;
    const int alpha0, beta0;  // the window the node was called with
    const int depth;
    node_flags flags;
    const search_node_type type;

    const int ply = p.crntply;
    ply_entry& entry = current_ply(p);
    picker_state& picker = entry.lists.picker;

    // A shallow hash entry may narrow this window on a guess; the picker's window_alpha and
    // window_beta are what it falls back to.
    int alpha = alpha0, beta = beta0;
    bool alpha_narrowed = false, beta_narrowed = false;

    int ext = 0;  // the extension of all its moves
    node_flags child_flags = 0;
    ht_claim hash{};
    move_word best_move = NO_MOVE;
    int best_score = -MATE;

    int child_depth() const { return depth + ext; }
    node_flags flags_for_child() const { return flags | child_flags; }
};

// The score of a node that has no room for another move.
int score_at_last_ply(position& p);

// Finds checks, pins and attack maps. It comes before the hash probe, although a cut makes it
// needless: few nodes cut, and meanwhile the slot arrives from memory.
void survey_position(position& p);

// Claims the node's hash slot. Returns the node's score when the entry settles it; otherwise the
// entry may tighten the window, or narrow it to no less than `least_half_width` around its score.
maybe_score cut_by_hash(search_node& node, int least_half_width);

// Sets up the picker and works out the node's extension.
void prepare_node(search_node& node);

// Gives a principal node one of the two extensions that a path may get for being principal.
void extend_principal_node(search_node& node, bool may_start);

// The result of a node without a legal move.
int mate_or_stalemate(search_node& node);

// A move reached a narrowed beta, which becomes alpha; it must be searched again.
void reopen_beta(search_node& node);

// Gives up the narrowed bound that the first move's score failed against; false if there is none.
bool reopen_window(search_node& node, int score);

// Remembers a move that raised alpha or cut, once it is taken back.
void credit_move(search_node& node, move_word move, int history_shift = 0);

// Stores the score with the best move, and returns it.
int store_node(search_node& node, int score);

// Ends the node with beta, which the null move has reached.
int cut_by_null_move(search_node& node);

}  // namespace morvane
