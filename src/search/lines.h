// The best line from each ply, and the stack of the root's best lines during one search.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "board/notation.h"
#include "board/position.h"
#include "logs/text_buffer.h"

namespace morvane {

// Moves, perhaps an end mark, then NO_MOVE. Only the first move of the root's line is sure to be
// legal: hash entries and other processes contribute to the rest.
using stored_line = std::array<move_word, PLY_ENTRIES + 1>;

// Row p is written by the node at ply p.
inline std::array<stored_line, PLY_ENTRIES> pv_table;

inline stored_line& root_line() { return pv_table[ROOT_PLY]; }

// The words of the root's line, at most so many.
std::span<const move_word> root_line_words(int most);

// The line of a node that has no child's line to pass on.
inline void set_line(int ply, move_word first = NO_MOVE, move_word second = NO_MOVE) {
    pv_table[ply][0] = first;
    pv_table[ply][1] = second;
    pv_table[ply][2] = NO_MOVE;
}

// The move, then its child's line as far as `last_ply`.
inline void copy_line(int ply, move_word move, int last_ply) {
    stored_line& line = pv_table[ply];
    const stored_line& rest = pv_table[ply + 1];
    int length = 0;
    line[0] = move;
    for (; length < last_ply - ply && rest[length] != NO_MOVE; ++length)
        line[length + 1] = rest[length];
    line[length + 1] = NO_MOVE;
}

struct pvelm {
    int iteration, score;
    move_word move;
    stored_line line;
};

struct line_stack {
    int sp;
    std::array<pvelm, 100> elements;

    // 1 is the newest; there must be so many.
    const pvelm& newest(int which = 1) const { return elements[sp - which]; }
};

inline line_stack pvstack;

inline void clear_pvstack() { pvstack.sp = 0; }

// Pushes and logs the root's new best line. A full stack drops its oldest.
void record_best_move(int score, move_word move, const position& p);

// After an interrupted iteration whose only line is much worse than the last but one of the
// iteration before: puts that one back into pv_table and returns true.
bool check_pvstack(int iteration, const position& p);

// The root's line on one line of the log, without a line end.
text_buffer pv_text(int score, const position& p);

}  // namespace morvane
