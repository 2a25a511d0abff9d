#include "board/move_lists.h"

#include <algorithm>

namespace morvane {
namespace {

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

// Each slot goes to the place given by the number of slots that come before it. That is quadratic,
// but it has no branch to mispredict and the compiler counts several at a time.
void sort_moves(std::span<move_slot> list) {
    constexpr std::size_t LANES = 8,
                          BLOCKS = sizeof(move_lists::quiet_list) / sizeof(move_slot) / LANES + 1;
    std::array<move_slot, LANES * BLOCKS> unsorted;
    std::array<std::int64_t, LANES * BLOCKS> order;
    for (std::size_t i = 0; i < list.size(); ++i) {
        unsorted[i] = list[i];
        order[i] = static_cast<std::int64_t>(order_of(list[i]) << 8 | (order.size() - i));
    }
    const std::size_t padded = (list.size() / LANES + 1) * LANES;
    std::fill(order.begin() + list.size(), order.begin() + padded, 0);

    for (std::size_t first = 0; first < list.size(); first += LANES) {
        std::array<std::int64_t, LANES> places{};
        for (std::size_t rival = 0; rival < list.size(); ++rival) {
#pragma GCC unroll 1
            for (std::size_t lane = 0; lane < LANES; ++lane)
                places[lane] += order[rival] > order[first + lane];
        }
        for (std::size_t i = first; i < std::min(first + LANES, list.size()); ++i)
            list[places[i - first]] = unsorted[i];
    }
}

void sort_moves_by_score(std::span<move_slot> list) {
    for (std::size_t next = 1; next < list.size(); ++next) {
        const move_slot slot = list[next];
        std::size_t place = next;
        for (; place > 0 && move_of(list[place - 1]) < move_of(slot); --place)
            list[place] = list[place - 1];
        list[place] = slot;
    }
}

}  // namespace morvane
