/*
 * Works out how many centiseconds the coming move may use and corrects that figure after
 * pondering. The time control selects the model: moves per period first, then an increment, else
 * sudden death; allocate_time runs it on the clock just told and caps the result. Elapsed time
 * counts from search_start_csec, so time is given back by moving that start later as well as by
 * raising csec_for_move. The period and sudden-death models carry state from move to move.
 */
#include "engine/time_allocation.h"

#include <algorithm>
#include <cmath>

#include "engine/game_record.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "search/control.h"
#include "search/time_check.h"

namespace morvane {
namespace {

using csec = std::int64_t;

// Applied after the model, so it overrides LEAST_BUDGET: with 100 left on the clock a move gets
// 32, not 50.
constexpr int LARGEST_PERCENT_OF_CLOCK = 32;
constexpr csec LEAST_BUDGET = 50;

int level_mps = 0;  // moves per period
std::int64_t level_base_seconds = 0;
int level_increment = 0;  // seconds

// Far beyond every clock, so that no model overflows on absurd input.
csec truncated(double time) { return static_cast<csec>(std::clamp(time, -1e15, 1e15)); }

csec share(double factor, csec time) { return truncated(factor * static_cast<double>(time)); }

double real(std::int64_t number) { return static_cast<double>(number); }

// Timing type 1: so many moves in each period.

// The later moves of a period get budgets on a straight line.
bool type1_model_reset = true;
double type1_slope = 0, type1_base = 0;
csec last_csec_for_move = 0;

constexpr csec SHORT_MOVE = 1500, LONGEST_LAST_MOVE = 2000, LEAST_LINEAR_BUDGET = 350;

// The line that uses up the clock and reaches a short move just after the period's end.
void fit_linear_model(double made, double clock) {
    const double mps = level_mps, span = mps - made + 1;
    const double last = real(std::clamp(last_csec_for_move / 3, SHORT_MOVE, LONGEST_LAST_MOVE));
    // The line passes through last at move mps + 1. The caller comes here only when the clock is
    // below SHORT_MOVE * span, so the slope is positive and budgets climb. With mps 40, made 30,
    // clock 11000 and last 1500, span is 11, the slope about 116 and the budget for this move
    // about 227, which the caller lifts to 350.
    type1_slope = 2 * (last * (span + 1) - clock) / (span * span);
    type1_base = -2 * (last * (made * mps + mps - made * made + made + 1) - clock * (mps + 1)) /
                     (span * span) -
                 last;
}

csec period_budget(csec clock) {
    // Early in the period, or soon after the book, a move gets more than its even share.
    constexpr struct {
        double part_of_period, bonus;
    } EARLY_RULES[] = {{0.1, 0.35}, {0.3, 0.5}, {0.6, 0.3}};

    // Runs from 0 to level_mps - 1, so left is at least 1 and the divisions hold. With 40 moves
    // per period, 10 made, 8 out of book and 240000 on the clock, the 0.3 rule applies (12 is not
    // below 8): 8000 plus half gives 12000.
    const int made = (game_ply + 1) / 2 % level_mps;
    const std::int64_t left = level_mps - made;
    if (left == 1) return clock / 2;
    for (const auto [part_of_period, bonus] : EARLY_RULES) {
        if (part_of_period * level_mps < std::min(made, moves_out_of_book)) continue;
        type1_model_reset = true;
        return clock / left + share(bonus, clock / left);
    }

    // The first move after the early rules gets a flat line at the average. That line stays until
    // the average falls below SHORT_MOVE; from then on it is fitted again at each such move.
    if (type1_model_reset) {
        type1_slope = 0;
        type1_base = real(clock) / real(left + 1);
    } else if (clock / (left + 1) < SHORT_MOVE) {
        fit_linear_model(made, real(clock));
    }
    type1_model_reset = false;
    return std::max(truncated(made * type1_slope + type1_base), LEAST_LINEAR_BUDGET);
}

// Timing type 2: an increment for each move.

double usable_time(csec clock) {
    return real(clock) * (clock < 12000 ? 0.8 : clock < 18000 ? 0.85 : clock < 24000 ? 0.9 : 1.0);
}

double increment_budget(csec clock) {
    const double time = usable_time(clock), increment = level_increment * 100.0;
    const int searched = moves_out_of_book, moves = game_ply / 2;
    // The divisors meet where the rules change: 20 at the ninth and tenth move, 15 at the
    // thirtieth. With a 5 second increment, 60000 on the clock and 4 moves searched, the budget is
    // (5000 + 60000) / 25 = 2600.
    if (searched < 10 && moves < 30) return (10 * increment + time) / (29 - searched);
    if (searched < 20 && moves < 40) return (10 * increment + time) / 20;
    if (searched < 30 && moves < 50) return (10 * increment + time) / ((30 - searched) * 0.5 + 15);
    if (searched < 40 && moves < 60)
        return ((40 - searched) * increment + time) / ((40 - searched) * 0.5 + 10);

    const double fewest_parts = std::min(3.0 * level_increment, 30.0) / level_increment;
    // The divisor shrinks from 10 at 40 searched moves to 3 at 68 for increments up to 10 seconds.
    // The loop then cuts the budget by quarters until half an increment would remain or it is 250
    // or less.
    double budget = time / std::max(fewest_parts, 10 - (searched - 40) * 0.25);
    while (budget > 250 && time - budget < increment / 2) budget *= 0.75;
    return budget;
}

// Timing type 3: sudden death.

constexpr double SD_RESERVE_SECONDS = 180, SD_LONG_GAME_SECONDS = 5 * SD_RESERVE_SECONDS;
constexpr int SD_PLANNED_MOVES = 60;

// The seconds planned for each move: a parabola up to move sd_m, a decay from there on.
struct sudden_death_plan {
    double sd_m, sd_c, sd_p, sd_q, sd_w;
};

double sd_time_seconds = 0;  // on the clock when the plan was made
sudden_death_plan plan{};

// Needs m above 1, or it divides by zero. The parabola gives 2.6% of f at move 1 and 1.25% at move
// m, where the decay takes over at 1.3%.
sudden_death_plan sd_coefficients(double m, double seconds) {
    const double f = seconds > SD_LONG_GAME_SECONDS ? seconds - SD_RESERVE_SECONDS : seconds;
    const double k = (m - 1) * (m - 1);
    return {.sd_m = m,
            .sd_c = (11 * m - 411) * 21 * f / ((1 - m) * 2000 * k),
            .sd_p = (43 * m * m - 1409 * m - 1434) * 3 * f / ((1 - m) * 1000 * k),
            .sd_q = (86 * m * m - 2895 * m + 9) * 3 * f / ((m - 1) * 2000 * k) + 13 * f / 500,
            .sd_w = 0.013 * f / std::exp(-m / 30)};
}

// The first move at which the parabola can end and still open downwards.
int sd_find_m() {
    // With at least a second on the clock 24 passes at once; with 0 seconds sd_c is never positive
    // and m runs up to 60.
    int m = 24;
    while (m < SD_PLANNED_MOVES && sd_coefficients(m, sd_time_seconds).sd_c <= 0) ++m;
    return m;
}

void make_plan(csec clock) {
    sd_time_seconds = real(clock / 100);
    plan = sd_coefficients(sd_find_m(), sd_time_seconds);
    log_flow("Parametry naliczania czasu wyznaczone\n", STAMPED);
    log_flow(formatted("M=%d, c=%.2f, p=%.2f, q=%.2f, w=%.2f\n", static_cast<int>(plan.sd_m),
                       plan.sd_c, plan.sd_p, plan.sd_q, plan.sd_w),
             UNSTAMPED);
}

double sd_curve(double move) {
    if (move >= plan.sd_m) return plan.sd_w * std::exp(-move / 30);
    return plan.sd_p * move - plan.sd_c * move * move + plan.sd_q;
}

csec sd_budget(int move, csec clock) {
    if (move >= SD_PLANNED_MOVES || sd_time_seconds <= SD_LONG_GAME_SECONDS ||
        real(clock) <= SD_RESERVE_SECONDS * 100)
        return clock / 30;

    double planned_seconds = 0;
    for (int earlier = 1; earlier < move; ++earlier) planned_seconds += sd_curve(earlier);
    const double planned = planned_seconds * 100, used = sd_time_seconds * 100 - real(clock);
    const double seconds = sd_curve(move);
    // Overspending scales the move down: 100 seconds planned and 125 used leave 80% of the curve.
    // Underspending adds nothing. Move 1 is exempt because nothing is planned before it, which
    // would make its budget 0.
    return truncated((move > 1 && used > planned ? seconds * planned / used : seconds) * 100);
}

csec model_budget(csec clock) {
    if (level_mps != 0) return period_budget(clock);
    if (level_increment != 0) return std::max(truncated(increment_budget(clock)), LEAST_BUDGET);
    // Remade at each call in force mode or in the book, then frozen, so that later spending is
    // measured from the clock at that point.
    if (ctl_force || in_book) make_plan(clock);
    return std::max(sd_budget(moves_out_of_book + 1, clock), LEAST_BUDGET);
}

// After pondering.

int budget_seconds() { return static_cast<int>(csec_for_move / 100); }

void raise_budget(csec more) {
    // The sum is taken in 64 bits and capped, because csec_for_move is stored in 32.
    csec_for_move = static_cast<std::uint32_t>(std::min<csec>(csec_for_move + more, UINT32_MAX));
}

void credit_ponder_hit() {
    const double budget = csec_for_move, pondered = real(clock_csec() - search_start_csec);
    if (pondered > 1.35 * budget || extension_pending) {
        if (pondered <= 1.15 * budget) time_extension_reduce = 18;
    } else if (pondered > budget) {
        // A budget of 1000 with 1200 pondered gives back 350 - 200 = 150, so 1050 counts as used.
        const csec shift = std::max<csec>(truncated(0.35 * budget - (pondered - budget)), 0);
        const int shift_seconds = static_cast<int>(shift / 100);
        search_start_csec += shift;
        log_flow(formatted("Zmodyfikowana liczba sekund na ruch c): %d+%d=%d \n", budget_seconds(),
                           shift_seconds, budget_seconds() + shift_seconds),
                 STAMPED);
    } else {
        // Shift and raise together make at least a quarter of the budget: with 1000 and 500
        // pondered, the start moves by 200 and the budget grows by 50.
        const csec shift = truncated(0.4 * pondered);
        search_start_csec += shift;
        if (0.25 * budget <= real(shift)) return;
        raise_budget(truncated(0.25 * budget - real(shift)));
        log_flow(formatted("Zmodyfikowana liczba sekund na ruch a): %d \n", budget_seconds()),
                 STAMPED);
    }
}

void make_up_for_ponder_miss() {
    constexpr struct {
        std::uint32_t budget_above;
        int percent_more, extension_percent;
    } RAISES[] = {{4000, 30, 35}, {3000, 40, 25}, {700, 50, 16}};

    // Thresholds fall, so the first match is the right one: 3500 takes the second row and becomes
    // 4900. At 700 or less nothing is raised.
    for (const auto [budget_above, percent_more, extension_percent] : RAISES) {
        if (csec_for_move <= budget_above) continue;
        raise_budget(csec{csec_for_move} * percent_more / 100);
        time_extension_reduce = extension_percent;
        break;
    }
    log_flow(formatted("Zmodyfikowana liczba sekund na ruch b): %d \n", budget_seconds()), STAMPED);
    search_start_csec = clock_csec();
}

}  // namespace

void start_own_clock() { move_arrival_csec = clock_csec(); }

void set_time_control(int moves, std::int64_t base_seconds, int increment_seconds) {
    level_mps = std::max(moves, 0);
    level_base_seconds = base_seconds;
    level_increment = level_mps == 0 ? std::max(increment_seconds, 0) : 0;

    const int minutes = static_cast<int>(level_base_seconds / 60);
    text_buffer line;
    if (level_mps != 0)
        line.add("Timing type 1: %.0f minut na kazde %d ruchow do wykonania\n",
                 real(level_base_seconds) / 60, level_mps);
    else if (level_increment != 0)
        line.add("Timing type 2: %d minut na gre plus %d sekund za kazdy wykonany ruch\n", minutes,
                 level_increment);
    else
        line.add("Timing type 3: %d minut na cala gre\n", minutes);
    log_stdout(line, STAMPED);
}

void allocate_time(int clock) {
    const csec left = csec_left[xboard_colour] = clock_told = std::max(clock, 0);
    ctl_timed = true;
    // During pondering the start must stay, since the time pondered is measured from it.
    if (!ctl_pondering) search_start_csec = clock_csec();

    const csec budget = std::min(model_budget(left), left * LARGEST_PERCENT_OF_CLOCK / 100);
    csec_for_move = static_cast<std::uint32_t>(budget);
    // Stored after the model has run, so the next fit sees the previous move's capped budget.
    if (level_mps != 0) last_csec_for_move = budget;
    log_stdout(formatted("Liczba sekund na kolejny ruch: %d %d %d %d ", budget_seconds(), level_mps,
                         game_ply, moves_out_of_book),
               STAMPED);
}

void adjust_time_after_pondering(bool is_hit) {
    log_flow(formatted("Obecna liczba sekund na ruch: %d \n", budget_seconds()), STAMPED);
    is_hit ? credit_ponder_hit() : make_up_for_ponder_miss();
}

bool is_too_late_to_iterate() {
    const csec budget = csec_for_move;
    // A budget of 2000 stops new iterations at 1600, one of 1000 already at 650.
    return clock_csec() - search_start_csec >= budget * (budget >= SHORT_MOVE ? 80 : 65) / 100;
}

}  // namespace morvane
