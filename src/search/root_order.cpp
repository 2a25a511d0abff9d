/*
 * Keeps two records of root moves with their search times and offers the slowest of the previous
 * iteration. switch_root_lists swaps the records and empties the new current one,
 * record_root_move_nodes fills it, and the taking functions draw on the other. From iteration 8
 * on, root_move_is_due_by_time lets up to five such moves be served.
 */
#include "search/root_order.h"

#include <algorithm>
#include <utility>

#include "board/history.h"
#include "logs/log_files.h"

namespace morvane {
namespace {

constexpr int FIRST_ORDERED_ITERATION = 8;
constexpr int MOST_MOVES_BY_TIME = 5;

struct root_node_list {
    std::array<move_word, 128> moves;
    std::array<std::uint64_t, 128> ticks;
    int remaining, served, count;
};

std::array<root_node_list, 2> root_node_lists;
int root_list_selector = 0;

root_node_list& current_list() { return root_node_lists[root_list_selector]; }
root_node_list& previous_list() { return root_node_lists[1 - root_list_selector]; }

}  // namespace

void switch_root_lists() {
    root_list_selector = 1 - root_list_selector;
    current_list() = {};
}

void record_root_move_nodes(move_word move, std::uint64_t ticks, const picker_state& picker) {
    root_node_list& list = current_list();
    if (picker.move_phase == PHASE_CAPTURES || list.count == std::ssize(list.moves)) return;
    list.moves[list.count] = move;
    list.ticks[list.count++] = ticks;
    ++list.remaining;
}

bool root_move_is_due_by_time() {
    // Taking a move lowers remaining, but served rises in count_root_move_served_by_time, so a
    // move taken and not counted uses up none of the five.
    return root_node_order && iteration_depth >= FIRST_ORDERED_ITERATION &&
           previous_list().remaining > 0 && previous_list().served < MOST_MOVES_BY_TIME;
}

move_word take_root_move_by_nodes() {
    root_node_list& list = previous_list();
    const auto slowest = std::ranges::max_element(list.ticks) - list.ticks.begin();
    const move_word move = std::exchange(list.moves[slowest], NO_MOVE);
    --list.remaining;
    // Zeroing the time makes the next call find the next slowest.
    return std::exchange(list.ticks[slowest], 0) ? move : NO_MOVE;
}

void count_root_move_served_by_time() {
    ++previous_list().served;
    log_flow("        Ruch wybrany na podstawie czasu\n", STAMPED);
}

}  // namespace morvane
