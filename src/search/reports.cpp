/*
 * Turns the state of the search into text for the console, the xboard interface and the logs.
 * Callers supply a score or an iteration summary; the rest comes from global counters, the root
 * line and the control flags, and those flags also decide where the text goes. The counters grow
 * until reset_search_statistics clears them, so a report covers what was counted since then. The
 * console routines share moves_on_console_line, which must return to 0 whenever one of them breaks
 * the row of root moves.
 */
#include "search/reports.h"

#include <algorithm>

#include "board/fen.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/clock.h"
#include "search/lines.h"
#include "search/parameters.h"
#include "search/split_points.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int ROOT_MOVES_PER_LINE = 7, PV_WORDS_PER_LINE = 6;
constexpr const char* SEPARATOR =
    " ==============================================================================\n";

// Root moves shown since the last banner or best line. Both set it to 0, so that the next move
// starts a fresh line.
int moves_on_console_line = 0;

// While pondering the console belongs to the opponent, who is typing a move.
void show_on_console(std::string_view text) {
    ctl_pondering ? log_stdout(text, UNSTAMPED) : send_line(text);
}

// Whole seconds since the turn began, not since the iteration did; the fraction is dropped.
unsigned seconds_searched() { return static_cast<unsigned>((clock_ms() - turn_start_ms) / 1000); }

void add_root_line(text_buffer& text, int most) {
    for (const move_word word : root_line_words(most)) text.add(" %s", move_text(word).c_str());
}

// Thinking output.

// Either castling shows as the short one.
std::string predicted_move_text(move_word move) {
    const std::string text = move_text(move);
    if (text.starts_with('0')) return "0-0";
    // At most one leading space is cut, but every trailing one. For " e2e4 " this is 1, the last
    // other character stands at 4, and the length comes to 4 + 1 - 1 = 4.
    const std::size_t first = text.starts_with(' ');
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

void send_thinking_line(int centipawns, const position& p) {
    // The xboard protocol wants the time in hundredths of a second and the score in centipawns.
    text_buffer line =
        formatted(" %u %d %u %u", iteration_depth, centipawns,
                  static_cast<unsigned>(game_clock_seconds() * 100), nodes_searched());
    if (ctl_pondering) line.add(" [%s]  ", predicted_move_text(root_move(p)).c_str());
    add_root_line(line, iteration_depth + 4);
    line.add("\n");
    last_thinking_line = line;
    send_line(line);
}

void show_best_line(int centipawns, const position& p) {
    const unsigned seconds = seconds_searched();
    text_buffer block =
        formatted("\n\n  %2u %6d %3u:%02u %10u\n    Principal variation:\n", iteration_depth,
                  centipawns, seconds / 60, seconds % 60, nodes_searched());
    block.add(p.rootstm == BLK ? "     %d. ......   " : "     %d. ", 1);
    // Half-moves are counted from White's first, so Black starts at 1. The header already shows
    // number 1; after that an even count brings the next number, 2 half-moves giving "2.".
    int half_moves = p.rootstm == BLK;
    for (const move_word word : root_line_words(iteration_depth + 9)) {
        if (half_moves > 0 && half_moves % 2 == 0) block.add(" %d. ", half_moves / 2 + 1);
        block.add("%s ", move_text(word).c_str());
        // With Black to move at the root the first line breaks after five moves, as the count
        // starts at 1, and later ones after six. Six is even, so a new line opens with a move
        // number.
        if (++half_moves % PV_WORDS_PER_LINE == 0) block.add("\n    ");
    }
    block.add("\n");
    moves_on_console_line = 0;
    show_on_console(block);
}

// The statistics.

double percent(std::uint64_t part, std::uint64_t whole) {
    // An empty whole counts as 1, so 0 of 0 shows as 0% instead of dividing by zero.
    return static_cast<double>(part) * 100.0 /
           static_cast<double>(std::max<std::uint64_t>(whole, 1));
}

double percent(ratio_counter counter) { return percent(counter.hits, counter.chances); }

unsigned nodes_per_second(std::uint32_t nodes, std::int64_t milliseconds) {
    // The product is 64 bits wide, since 5,000,000 nodes times 1000 would not fit in 32. The time
    // must not be 0, as this is an integer division.
    return static_cast<unsigned>(nodes * std::int64_t{1000} / milliseconds);
}

// The quotient cut off, not rounded, after two decimals.
void add_quotient(text_buffer& text, std::uint64_t dividend, std::uint64_t divisor) {
    // 1999 over 1000 gives 199 hundredths and prints as 1.99. The divisor must not be 0.
    const auto hundredths = static_cast<unsigned>(dividend * 100 / divisor);
    text.add("%u.%02u", hundredths / 100, hundredths % 100);
}

void add_tree_statistics(text_buffer& report) {
    const std::uint32_t nodes = nodes_searched();
    report.add(" top-nodes=%u(%.1f%%)  mid-nodes=%u(%.1f%%)\n", stats.top_nodes,
               percent(stats.top_nodes, nodes), stats.mid_nodes, percent(stats.mid_nodes, nodes));
    report.add(" qsce-nodes=%u(%.1f%%)  re-search=%u\n", stats.qsce_nodes,
               percent(stats.qsce_nodes, nodes), stats.re_search);
    report.add(" cut-mid&top=%u  cut-qsce=%u\n", stats.cut_mid_top, stats.cut_qsce);
    report.add(" cut-ht=%u(%u%%)  cut-null=%u(%.1f%%)\n", stats.cut_ht.hits,
               static_cast<unsigned>(percent(stats.cut_ht)), stats.cut_null.hits,
               percent(stats.cut_null));
    report.add(" ht-moves=%u(%.1f%%)  fut-pos=%u  fut-moves=%u(%.1f%%)\n", stats.ht_moves.hits,
               percent(stats.ht_moves), stats.fut_pos, stats.fut_moves.hits,
               percent(stats.fut_moves));

    constexpr ratio_counter et_hits{};  // the evaluation hash is never probed
    report.add(" fut-qsce-moves=%u(%.1f%%)  et_hits=%u(%.1f%%)  pht-hit=%u(%.1f%%)\n",
               stats.fut_qsce_moves.hits, percent(stats.fut_qsce_moves), et_hits.hits,
               percent(et_hits), eval_stats.pht_hit,
               percent(eval_stats.pht_hit, eval_stats.ev_true));
    report.add(" ev-call=%u  ev-fast=%u  ev-true=%u  avg-depth=",
               eval_stats.ev_true + eval_stats.ev_fast, eval_stats.ev_fast, eval_stats.ev_true);
    // The extra 1 keeps the divisor above 0 when no leaf was counted. It lowers the average a
    // little: 300 plies over 99 leaves print as 3.00.
    add_quotient(report, stats.leaf_ply_sum, stats.leaves + std::uint64_t{1});
    report.add("\n");
}

void add_table_statistics(text_buffer& report) {
    // The averages divide by the size of the whole table, not by the number of entries in use.
    constexpr std::uint32_t HISTORY_SIZE = std::tuple_size_v<history_scores>;
    report.add(" hist_w_max=%u  hist_w_avg=%u  hist_b_max=%u  hist_b_avg=%u\n",
               stats.hist_w.largest, stats.hist_w.sum / HISTORY_SIZE, stats.hist_b.largest,
               stats.hist_b.sum / HISTORY_SIZE);
    // The four ages of entry add up to the used part of the table, which is then set against its
    // full size.
    const std::uint32_t ht_usage =
        stats.ht_current + stats.ht_old + stats.ht_older + stats.ht_oldest;
    report.add(" pht_usage=%u(%.1f%%)  ht_usage=%u(%.1f%%)\n", stats.pht_usage,
               percent(stats.pht_usage, pht.size()), ht_usage, percent(ht_usage, ht.size()));
    report.add(" ht_col0=%u(%.1f%%)  ht_col1=%u(%.1f%%) ht_col2=%u(%.1f%%)\n", stats.ht_col[0],
               percent(stats.ht_col[0], stats.ht_probes), stats.ht_col[1],
               percent(stats.ht_col[1], stats.ht_probes), stats.ht_col[2],
               percent(stats.ht_col[2], stats.ht_probes));
    report.add(" ht_current=%u  ht_old=%u  ht_older=%u  ht_oldest=%u\n", stats.ht_current,
               stats.ht_old, stats.ht_older, stats.ht_oldest);
    report.add(" egtb_tries=%d egtb_probes=%d egtb_exact=%d egtb_search=%d\n", stats.egtb_tries,
               stats.egtb_probes, stats.egtb_exact, stats.egtb_search);
    report.add(" egtb_eval_tries=%d egtb_eval_hits=%d eval_static_promo=%d\n",
               eval_stats.egtb_eval_tries, eval_stats.egtb_eval_hits, eval_stats.eval_static_promo);
}

void add_speed(text_buffer& report, const char* span, std::uint32_t nodes,
               std::int64_t milliseconds) {
    report.add(" %s-nodes=%u  %s-time=", span, nodes, span);
    add_quotient(report, milliseconds, 1000);
    report.add("s  %s-nps=%u\n", span, nodes_per_second(nodes, milliseconds));
}

void add_group_statistics(text_buffer& report) {
    const split_point& group = group_record();
    report.add(" s-nodes=%u  imp-beta=%u  cut-beta=%u  imp-alfa=%u\n", stats.s_nodes,
               stats.imp_beta, stats.cut_beta, stats.imp_alfa);
    report.add(" adist-moves=%u  dist-moves=%u  lcl-moves=%u\n%s", group.adist_moves,
               std::int32_t{group.dist_moves}, group.lcl_moves, SEPARATOR);
}

text_buffer iteration_report(const iteration_summary& summary, const position& p) {
    constexpr int iid_counter = 0;  // there is no internal iterative deepening to count
    text_buffer report = formatted(
        "\n =============================== Iteration info (%2d)===========================\n",
        iteration_depth);
    report.add(" FEN:%s\n", position_to_fen(p).c_str());
    add_tree_statistics(report);
    add_table_statistics(report);
    // The first speed line covers this iteration alone, the second the whole search with its own
    // node total and time.
    add_speed(report, "iter", nodes_searched(), summary.iteration_ms);
    add_speed(report, "all", summary.search_nodes, summary.search_ms);
    report.add(" iid_counter=%d, lps=%d \n%s", iid_counter, lps, SEPARATOR);
    if (is_group_master()) add_group_statistics(report);
    return report;
}

text_buffer kibitz_text(const iteration_summary& summary, const position& p) {
    // A stopped search returns a marker in place of a score, so the previous score is shown
    // instead.
    const int score = is_stopped(summary.score) ? summary.previous_score : summary.score;
    text_buffer line = formatted("tellall %s", ctl_pondering ? "(pondering) " : "");
    // Scores run at 200 to the pawn, so 150 shows as 0.75. Plain figures belong to the iteration,
    // those in angle brackets to the whole search.
    line.add("depth=(%d) score=(%.2f) time=(%.2f,<%.2f>) nodes=(%d,<%d>) nps=(%d,<%d>) pv=",
             iteration_depth, seen_by(other(p.stm), score) / 200.0,
             static_cast<double>(summary.iteration_ms) / 1000,
             static_cast<double>(summary.search_ms) / 1000, nodes_searched(), summary.search_nodes,
             nodes_per_second(nodes_searched(), summary.iteration_ms),
             nodes_per_second(summary.search_nodes, summary.search_ms));
    add_root_line(line, iteration_depth + 6);
    line.add("\n");
    return line;
}

text_buffer line_listing(int score) {
    text_buffer listing;
    unsigned counter = 0;
    for (const move_word word : root_line_words(qsce_max_ply))
        listing.add("%s %u\n", move_listing_text(word, counter).c_str(), word);
    listing.add("Score : %d\n", score);
    return listing;
}

}  // namespace

bool is_kibitzing() { return ctl_xboard && ctl_ics && kibitz_enabled; }

void reset_search_statistics() {
    // Assigning an empty value clears every counter in the two structures. The group's three live
    // in the split-point record and have to be cleared one by one.
    stats = {};
    eval_stats = {};
    group_record().adist_moves = group_record().lcl_moves = 0;
    group_record().dist_moves = 0;
}

void print_iteration_banner() {
    moves_on_console_line = 0;
    if (ctl_xboard) return;
    const unsigned seconds = seconds_searched();
    show_on_console(formatted("\n\n==> New iteration (%u:%u) ==== MTPLY=%d SSPLIT=%d GTM=%d. <==",
                              seconds / 60, seconds % 60, MTPLY, SSPLIT, GTM));
}

void print_current_move(move_word move) {
    if (ctl_xboard || ctl_pondering) return;
    // The count is read before it grows, so moves 0, 7, 14 and so on start a new line. Under
    // xboard or while pondering it stands still.
    const bool starts_line = moves_on_console_line++ % ROOT_MOVES_PER_LINE == 0;
    send_line(formatted(starts_line ? "\n               %s" : "%s", move_text(move).c_str()));
}

void print_thinking(int score, const position& p) {
    // Halving turns 200 units to the pawn into centipawns: 150 becomes 75. An odd score is cut
    // towards zero.
    const int centipawns = seen_by(p.rootstm, score) / 2;
    if (!ctl_xboard)
        show_best_line(centipawns, p);
    else if (post_enabled)
        send_thinking_line(centipawns, p);
}

// The report goes to the log in every mode, but to the console only outside xboard and pondering.
// The kibitz line is merely stored here, not sent.
void print_iteration_info(const iteration_summary& summary, const position& p) {
    const text_buffer report = iteration_report(summary, p);
    if (!ctl_xboard && !ctl_pondering) send_line(report);
    if (is_kibitzing()) kibitz_line = kibitz_text(summary, p);
    log_stdout(report, UNSTAMPED);
    log_stdout(line_listing(-summary.score), STAMPED);
}

}  // namespace morvane
