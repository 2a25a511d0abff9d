#include "board/move_lists.h"

namespace morvane {
namespace {

// The lists are short and must be sorted stably without allocating.
void insertion_sort(std::span<move_slot> list, auto rank) {
    for (std::size_t next = 1; next < list.size(); ++next) {
        const move_slot slot = list[next];
        std::size_t place = next;
        for (; place > 0 && rank(list[place - 1]) < rank(slot); --place)
            list[place] = list[place - 1];
        list[place] = slot;
    }
}

bool append(std::span<move_slot> list, std::int32_t& count, move_slot slot) {
    if (count == std::ssize(list)) return false;
    list[count++] = slot;
    return true;
}

}  // namespace

move_word find_move(const move_lists& lists, move_word move) {
    for (const auto list : all_lists(lists))
        for (const move_slot slot : list)
            if (same_move(move_of(slot), move)) return move_of(slot);
    return NO_MOVE;
}

void add_losing(move_lists& lists, move_slot slot) {
    if (append(lists.losing_list, lists.picker.losing_count, slot)) return;
    if (append(lists.tactical_list, lists.picker.tactical_count, slot)) return;
    append(lists.quiet_list, lists.picker.quiet_count, slot);
}

void sort_moves(std::span<move_slot> list) {
    insertion_sort(list, [](move_slot slot) { return order_of(slot); });
}

void sort_moves_by_score(std::span<move_slot> list) {
    insertion_sort(list, [](move_slot slot) { return move_of(slot); });
}

}  // namespace morvane
