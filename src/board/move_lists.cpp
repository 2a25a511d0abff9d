#include "board/move_lists.h"

#include <algorithm>
#include <limits>

namespace morvane {
namespace {

bool append(std::span<move_slot> list, std::int32_t& count, move_slot slot) {
    if (count == std::ssize(list)) return false;
    list[count++] = slot;
    return true;
}

// Each slot goes to the place given by the number of slots that come before it. That is quadratic,
// but it has no branch to mispredict and the compiler counts several at a time. A slot's rank is
// its order_of with the index below it, so that no two are equal and earlier slots win ties.
template <class Rank>
void place_by_rank(std::span<move_slot> list, auto rank_at) {
    constexpr std::size_t LANES = 64 / sizeof(Rank),
                          BLOCKS = sizeof(move_lists::quiet_list) / sizeof(move_slot) / LANES + 1;
    std::array<move_slot, LANES * BLOCKS> unsorted;
    std::array<Rank, LANES * BLOCKS> rank;
    for (std::size_t i = 0; i < list.size(); ++i) {
        unsorted[i] = list[i];
        rank[i] = rank_at(list[i], i);
    }
    const std::size_t padded = (list.size() / LANES + 1) * LANES;
    std::fill(rank.begin() + list.size(), rank.begin() + padded, std::numeric_limits<Rank>::min());

    for (std::size_t first = 0; first < list.size(); first += LANES) {
        std::array<Rank, LANES> places{};
        for (std::size_t rival = 0; rival < list.size(); ++rival) {
#pragma GCC unroll 1
            for (std::size_t lane = 0; lane < LANES; ++lane)
                places[lane] += rank[rival] > rank[first + lane];
        }
        for (std::size_t i = first; i < std::min(first + LANES, list.size()); ++i)
            list[places[i - first]] = unsorted[i];
    }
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

// History scores are mostly small, and then a rank fits in 32 bits, of which the compiler compares
// twice as many at a time: 8 bits of key, 16 of history and 8 of index.
void sort_moves(std::span<move_slot> list) {
    constexpr int SHORT_HISTORY_BITS = 16, INDEX_BITS = 8;
    constexpr std::uint32_t LAST_INDEX = (1 << INDEX_BITS) - 1;
    static_assert(sizeof(move_lists::quiet_list) / sizeof(move_slot) <= LAST_INDEX);
    std::uint32_t histories = 0;
    for (const move_slot slot : list) histories |= history_of(slot);

    if (histories >> SHORT_HISTORY_BITS == 0) {
        place_by_rank<std::int32_t>(list, [](move_slot slot, std::size_t i) {
            const std::uint32_t rank = std::uint32_t{move_of(slot) >> MOVE_KEY_SHIFT}
                                           << (SHORT_HISTORY_BITS + INDEX_BITS) |
                                       history_of(slot) << INDEX_BITS |
                                       (LAST_INDEX - static_cast<std::uint32_t>(i));
            return static_cast<std::int32_t>(rank ^ 0x80000000);  // unsigned order as signed
        });
    } else {
        place_by_rank<std::int64_t>(list, [](move_slot slot, std::size_t i) {
            return static_cast<std::int64_t>(order_of(slot) << INDEX_BITS | (LAST_INDEX - i));
        });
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
