#include "board/history.h"

#include <algorithm>

namespace morvane {

void update_history(move_word move, int shift, const position& p) {
    // A move that its generator could judge by itself needs no help from history.
    if (is_tactical(move) || is_losing(move) || is_safe(move)) return;

    const int height = std::max(iteration_depth - p.crntply + 2, 0);
    const int credit = (height * height * height >> shift) * (p.crntply <= iteration_depth ? 2 : 1);
    const int half = history_half(p);
    const int divisor = std::max(height * height / (half == 1 ? 4 : 2), 1);

    history[p.stm][half][squares_index(move)] += credit;
    history[p.stm][1 - half][squares_index(move)] += std::max(credit / divisor - 1, 0);
}

void clear_history() { history = {}; }

}  // namespace morvane
