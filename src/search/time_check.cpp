#include "search/time_check.h"

#include <algorithm>

#include "logs/log_files.h"
#include "platform/clock.h"
#include "search/control.h"
#include "search/iteration.h"
#include "search/parameters.h"
#include "search/scores.h"
#include "search/statistics.h"

namespace morvane {
namespace {

constexpr int TICK_MS = 200;
constexpr int CSEC_PER_MINUTE = 6000;

bool exceeds_minutes(std::int64_t clock, int minutes) { return clock > minutes * CSEC_PER_MINUTE; }

// Well under 10 ms of searching, even under a sanitizer.
constexpr int LONGEST_POLL_INTERVAL = 1024;

// Until this iteration has given a line there is no move worth playing, so time cannot run out.
constexpr int FIRST_TRUSTED_ITERATION = 5;

constexpr int BIG_DROP = -120;
constexpr int MOST_BIG_EXTENSIONS = 3;

std::uint32_t poll_mark_nodes = 0, poll_interval_nodes = 0;
std::int64_t last_poll_time = 0;
std::int64_t game_clock_start = 0;

bool extension_granted = false;   // the big extension was granted in this search
bool big_extension_done = false;  // either extension has raised the budget in this search
int ponder_drop_base = -MATE;

// A tablebase probe may have waited for the disk, so it counts as a whole interval.
std::uint32_t work_done() { return nodes_searched() + LONGEST_POLL_INTERVAL * stats.egtb_probes; }

void log_budget() { log_flow(formatted("     csec_for_move=%d\n", csec_for_move), UNSTAMPED); }

// Logs the budget before and after `change`, with the reason in between.
void change_budget(const char* reason, auto change) {
    log_budget();
    change();
    big_extension_done = true;
    log_flow(reason, UNSTAMPED);
    log_budget();
}

void multiply_budget(double factor) {
    csec_for_move =
        static_cast<std::uint32_t>(std::min<double>(csec_for_move * factor, UINT32_MAX));
}

void add_reduced_extension() {
    csec_for_move = csec_for_move * (100 + time_extension_reduce) / 100;
}

// Returns false when no ponder miss has left a percentage.
bool extend_by_reduced_rate() {
    if (time_extension_reduce == 0) return false;
    add_reduced_extension();
    log_flow(formatted("     time_extension_reduce=%d\n", time_extension_reduce), UNSTAMPED);
    return true;
}

void count_big_extension() {
    ++extension_count;
    extension_granted = true;
}

void settle_pending_extension() {
    extension_pending = false;
    if (ponder_drop_base + last_root_result < BIG_DROP / 2) {
        count_big_extension();
        change_budget("     Pogorszenie pozycji 12 (out-pondering) => przyznanie czasu\n",
                      [] { multiply_budget(big_extension_done ? 1.7 : 3.0); });
        return;
    }
    log_flow("     Pogorszenie pozycji 12 (out-pondering) => anulowanie czasu\n", UNSTAMPED);
    if (time_extension_reduce == 0) return;
    log_flow(formatted("     csec_for_move=%d,time_extension_reduce=%d\n", csec_for_move,
                       time_extension_reduce),
             UNSTAMPED);
    add_reduced_extension();
    log_budget();
    time_extension_reduce = 0;
}

bool deserves_big_extension(int score, int drop) {
    return drop < BIG_DROP && abs_value(score) < 500 && iteration_depth >= 12 &&
           extension_count < MOST_BIG_EXTENSIONS && clock_exceeds_minutes(2) &&
           !extension_pending && !extension_granted;
}

void grant_big_extension() {
    ponder_drop_base = last_iteration_score;
    if (ctl_pondering) {
        search_start_csec = clock_csec();
        log_flow("     Pogorszenie pozycji 12 (pondering) => ++czas\n", UNSTAMPED);
        extension_pending = true;
        return;
    }
    count_big_extension();
    change_budget("     Pogorszenie pozycji 12 (thinking) => ++czas\n", [] {
        multiply_budget(big_extension_done || extend_by_reduced_rate() ? 1.7 : 3.0);
    });
}

bool deserves_small_extension(int score, int drop, const position& p) {
    const bool still_open = abs_value(score) < (has_flag(p, Ending) ? 500 : 300);
    return (drop < -50 || score + older_iteration_score < -100) && iteration_depth >= 11 &&
           (drop < BIG_DROP || still_open) && clock_exceeds_minutes(4) && !big_extension_done;
}

void grant_small_extension() {
    if (ctl_pondering) {
        search_start_csec = clock_csec();
        log_flow("     Pogorszenie pozycji 10 (pondering) => +czas\n", UNSTAMPED);
        return;
    }
    change_budget("     Pogorszenie pozycji 10 (thinking) => +czas\n", [] {
        if (!extend_by_reduced_rate()) multiply_budget(1.75);
    });
}

// The interface stops the engine's clock only when the move reaches it, and the tables' upkeep, the
// logs and the choice of the move come first. So once the search has a move, it ends while the
// clock still holds twice what follows a search, as last measured, and a margin, even in the
// iterations that the budget may not cut short. A clock of more than two minutes keeps a tenth,
// since a ponder hit and a time extension together can stretch the largest budget beyond the whole
// clock; with less there are no extensions. A search without a move waits for its first root move,
// which is worth far more than one that nobody searched, but not beyond the last resort.
bool flag_is_near(std::int64_t now_ms, bool initialising) {
    if (!ctl_thinking || !ctl_xboard || !ctl_timed) return false;
    const std::int64_t clock = clock_told;
    const std::int64_t follows = 2 * (after_iteration_ms + after_decision_ms) / 10;
    // At the root's first check the marks of a line are still those of the iteration before.
    const bool has_move = pv_saved_iteration != 0 || (!initialising && iteration_gave_a_line(pos));
    const std::int64_t usable = !has_move ? clock - LAST_RESORT_CLOCK_KEPT - follows
                                : exceeds_minutes(clock, 2) ? static_cast<std::int64_t>(0.9 * clock)
                                                            : clock - LEAST_CLOCK_KEPT - follows;
    return now_ms / 10 - move_arrival_csec > usable;
}

bool budget_is_used_up(std::int64_t now_ms) {
    if (!ctl_thinking || (ctl_xboard && !ctl_timed)) return false;
    if (pv_saved_iteration < FIRST_TRUSTED_ITERATION) return false;
    const std::int64_t limit = ctl_xboard ? csec_for_move * 95 / 100 : seconds_per_move * 100;
    return now_ms / 10 - search_start_csec > limit;
}

}  // namespace

void reset_time_extensions() {
    ponder_drop_base = -MATE;
    extension_pending = extension_granted = big_extension_done = false;
}

bool clock_exceeds_minutes(int minutes) {
    return exceeds_minutes(csec_left[xboard_colour], minutes);
}

bool check_time(bool initialising) {
    if (initialising)
        poll_interval_nodes = std::min(machine_speed_index / 10, LONGEST_POLL_INTERVAL);
    else if (work_done() - poll_mark_nodes < poll_interval_nodes)
        return false;
    poll_mark_nodes = work_done();

    if (extension_pending && !ctl_pondering) settle_pending_extension();

    const std::int64_t now = clock_ms();
    if (budget_is_used_up(now) || flag_is_near(now, initialising)) {
        ctl_time_elapsed = true;
        return false;
    }
    if (!initialising && now - last_poll_time < TICK_MS && !search_hooks.command_is_waiting())
        return false;
    last_poll_time = now;
    return true;
}

bool poll_and_check_stop() {
    // A searcher has no clock to keep, and its commands belong to its main thread.
    if (!search_is_stopping() && !ctl_client && check_time(false)) search_hooks.poll_command();
    return search_is_stopping();
}

bool stop_if_flag_is_near() {
    if (flag_is_near(clock_ms(), false)) ctl_time_elapsed = true;
    return ctl_time_elapsed;
}

void extend_time_on_drop(int score, const position& p) {
    if (!ctl_timed) return;
    const int drop = score + last_iteration_score;
    if (deserves_big_extension(score, drop))
        grant_big_extension();
    else if (deserves_small_extension(score, drop, p))
        grant_small_extension();
}

void start_game_clock() { game_clock_start = clock_ms() / 1000; }

std::int64_t game_clock_seconds() { return clock_ms() / 1000 - game_clock_start; }

}  // namespace morvane
