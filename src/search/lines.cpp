/*
 * Reads the root's best line out of pv_table, stacks copies of it in pvstack and can put an
 * earlier one back. record_best_move copies the root line as it stands, so the line must be
 * complete before the call; check_pvstack later compares the top three entries.
 */
#include "search/lines.h"

#include "board/history.h"
#include "logs/log_files.h"

namespace morvane {

std::span<const move_word> root_line_words(int most) {
    const stored_line& line = root_line();
    // An end mark still counts as a word, because only NO_MOVE ends the range.
    const auto limit = line.begin() + std::min<int>(most, line.size());
    return {line.begin(), std::find(line.begin(), limit, NO_MOVE)};
}

void record_best_move(int score, move_word move, const position& p) {
    if (pvstack.sp == std::ssize(pvstack.elements)) {
        std::shift_left(pvstack.elements.begin(), pvstack.elements.end(), 1);
        --pvstack.sp;
    }
    pvstack.elements[pvstack.sp++] = {iteration_depth, score, move, root_line()};
    log_flow(formatted("       %s\n", pv_text(score, p).c_str()), STAMPED);
}

bool check_pvstack(int iteration, const position& p) {
    if (pvstack.sp < 3) return false;
    const pvelm &newest = pvstack.newest(1), &second = pvstack.newest(2),
                &third = pvstack.newest(3);
    const bool iamLosing = newest.score <= 0;
    const int majorLoss = iamLosing ? -200 : -300;
    // The newest line must be this iteration's only one, above two that share another iteration. A
    // newest score of -50 against 180 in the third entry is a drop of 230, past the limit of 200,
    // so the old line returns; 20 against 300 drops 280, within the 300 allowed to a positive
    // score.
    if (iteration < 11 || newest.iteration != iteration || second.iteration == iteration ||
        third.iteration != second.iteration || newest.score - third.score >= majorLoss)
        return false;

    root_line() = third.line;
    log_flow(formatted("stm %d\nIter %d\niamLosing %d\nmajorLoss %d\npvstack.sp %d\n"
                       "pvstack.pvelm[pvstack.sp-1].iteration %d\n"
                       "pvstack.pvelm[pvstack.sp-2].iteration %d\n"
                       "pvstack.pvelm[pvstack.sp-3].iteration %d\n"
                       "pvstack.pvelm[pvstack.sp-1].score %d\n"
                       "pvstack.pvelm[pvstack.sp-2].score %d\n"
                       "pvstack.pvelm[pvstack.sp-3].score %d\n",
                       p.stm, iteration, iamLosing, majorLoss, pvstack.sp, newest.iteration,
                       second.iteration, third.iteration, newest.score, second.score, third.score),
             STAMPED);
    return true;
}

text_buffer pv_text(int score, const position& p) {
    text_buffer text = formatted("PV@%d|stm=%d|score=%d|pv=", iteration_depth, p.stm, score);
    for (const move_word word : root_line_words(iteration_depth + 4))
        text.add(" %s", move_text(word).c_str());
    return text;
}

}  // namespace morvane
