/*
 * Takes the one pending command through admission, execution and release. poll_command lets admit
 * log it or turn down an unplayable move, then execute_command sends go, load and moves to
 * functions of their own and looks the others up in ACTIONS. What cannot be done under a running
 * search sets the stop flags and comes back as COMMAND_HELD; the command then stays pending until
 * poll_command meets it again. The ctl_ flags, shared with the search and the turn, decide which
 * way is taken.
 */
#include "engine/executor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/fen.h"
#include "board/repetition.h"
#include "book/book.h"
#include "engine/edit_mode.h"
#include "engine/game_record.h"
#include "engine/handover.h"
#include "engine/parser.h"
#include "engine/scripts.h"
#include "engine/shutdown.h"
#include "engine/test_positions.h"
#include "engine/time_allocation.h"
#include "engine/turn.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/clock.h"
#include "search/reports.h"
#include "search/statistics.h"
#include "search/time_check.h"

namespace morvane {
namespace {

// The pending command has ended a turn, and was logged then.
bool command_is_held = false;

bool is_busy() { return ctl_thinking || ctl_pondering || ctl_waiting; }

// Commands that are done in one go.

void start_new_game(const command&) {
    new_game();
    xboard_colour = WHT;
    ctl_force = false;
    ctl_edit_mode = false;
    book_enabled = true;
    ctl_game_started = true;
}

void enter_force_mode(const command&) {
    ctl_force = true;
    ctl_game_started = true;
}

void note_draw_claim(const command& given) {
    log_flow("        drawclaim\n", STAMPED);
    enter_force_mode(given);
}

// "white" tells the engine that its opponent has Black.
template <colour Named>
void choose_colour(const command&) {
    xboard_colour = other(Named);
    // Holds only until the position next changes, when take_up_position resets it; an edited
    // position takes its side to move from here.
    named_side = Named;
    ctl_game_started = true;
}

void set_level(const command& given) {
    const auto [moves, minutes, increment, seconds] = given.arg;
    // Minutes and seconds are joined in 64 bits, so a large number of minutes cannot overflow: 5
    // minutes and 30 seconds give 5 * 60 + 30 = 330.
    set_time_control(moves, minutes * std::int64_t{60} + seconds, increment);
}

void set_seconds_per_move(const command& given) {
    if (ctl_xboard) return;
    send_line(formatted("Current set - %ds/move\n", static_cast<int>(seconds_per_move)));
    seconds_per_move = given.arg[0];
    send_line(formatted("New set - %ds/move\n", given.arg[0]));
}

void take_result(const command& given) {
    log_flow("Dolaczam gre do ksiazki otwarc.\n", STAMPED);
    opening_request(OPN_RECEIVE_RESULT, given.arg[0]);
}

// The engine is never busy in force mode.
void undo_last_move(const command&) {
    if (ctl_force) backmove(GAME_TAKEBACK);
}

void end_edit_mode(const command& given) {
    // A refused set-up has already overwritten the position and dropped the history, so there is
    // no old game to return to and a new one takes its place.
    if (begin_edited_game()) return;
    send_error("Loaded position is incorrect. ", "Using new game.");
    start_new_game(given);
}

void run_autotune(const command&) {
    if (start_script(autotune_script)) send_line("Auto Tune Mode Set\n");
}

void run_lapuce2(const command&) {
    if (start_script(lapuce2_script)) send_line("Lapuce2 Test Mode Set\n");
}

// ENDS_TURN marks a command that would change the position or the mode under a busy engine;
// execute_command holds it until the turn is over.
enum turn_effect : bool { LEAVES_TURN_ALONE, ENDS_TURN };

struct command_action {
    command_code code;
    void (*execute)(const command&);
    turn_effect effect = LEAVES_TURN_ALONE;
};

// A command that is not listed here or in execute_command does nothing.
constexpr command_action ACTIONS[] = {
    {CMD_NEW, start_new_game, ENDS_TURN},
    {CMD_FORCE, enter_force_mode, ENDS_TURN},
    {CMD_DRAWCLAIM, note_draw_claim, ENDS_TURN},
    {CMD_END_EDIT, end_edit_mode, ENDS_TURN},
    {CMD_XBOARD, [](const command&) { ctl_xboard = true; }},
    {CMD_VARIANT, [](const command&) { send_error("Command is not supported! :", "variant"); }},
    {CMD_QUIT, [](const command&) { shutdown_engine(EXIT_SUCCESS); }},
    {CMD_WHITE, choose_colour<WHT>},
    {CMD_BLACK, choose_colour<BLK>},
    {CMD_LEVEL, set_level},
    {CMD_ST, set_seconds_per_move},
    {CMD_TIME, [](const command& given) { allocate_time(given.arg[0]); }},
    {CMD_RESULT, take_result},
    {CMD_HINT, [](const command&) { send_telluser("I can't tell you!"); }},
    {CMD_UNDO, undo_last_move},
    {CMD_HARD, [](const command&) { ponder_enabled = true; }},
    {CMD_EASY, [](const command&) { ponder_enabled = false; }},
    {CMD_POST, [](const command&) { post_enabled = true; }},
    {CMD_NOPOST, [](const command&) { post_enabled = false; }},
    {CMD_AUTOTUNE, run_autotune},
    {CMD_LAPUCE2, run_lapuce2},
    {CMD_ALIVE, [](const command&) { send_line(formatted("alive %u\n", nodes_searched())); }},
    {CMD_MOVE_NOW, [](const command&) { send_telluser("Don't press me to do poor move!!"); }},
};

// Commands that may set the engine thinking.

command_outcome stop_for_reply() {
    // Unlike end_turn_first, this leaves command_is_held alone, so the move passes through admit
    // again when it is taken up, and is matched against the lists of that moment.
    ctl_stopnow = true;
    return COMMAND_HELD;
}

command_outcome end_turn_first() {
    ctl_exit_to_main = true;
    ctl_stopnow = true;
    // The command was admitted before it got here, so the mark spares it a second log entry.
    command_is_held = true;
    return COMMAND_HELD;
}

command_outcome execute_go() {
    if (ctl_thinking) return COMMAND_DONE;
    if (is_busy()) {
        search_start_csec = clock_csec();  // the time so far was the other side's
        return end_turn_first();
    }
    ctl_force = false;
    return COMMAND_STARTS_TURN;
}

command_outcome execute_load(const command& given) {
    // Outside force mode the command is ignored. Force mode also means idle, so the execute_go at
    // the end goes straight to COMMAND_STARTS_TURN.
    if (!ctl_force) return COMMAND_DONE;
    if (!load_test_position(given.arg[0])) {
        send_error("bad parameters in command", given.line);
        return COMMAND_DONE;
    }
    in_book = given.arg[0] == START_SLOT;
    if (in_book) opening_request(OPN_RESET_GAME);
    book_enabled = false;
    moves_out_of_book = 0;
    return execute_go();
}

// A hit lets the running search go on as the real one.
command_outcome answer_pondering(move_word move) {
    // While pondering, root_move(pos) is the predicted move, already played on the board. With
    // ctl_waiting set, even the predicted move counts as a miss.
    const bool is_hit = same_move(move, root_move(pos)) && !ctl_waiting;
    adjust_time_after_pondering(is_hit);
    if (!is_hit) return stop_for_reply();

    // Set before ctl_pondering is cleared, so that is_busy holds at every moment of the change.
    ctl_thinking = true;
    ctl_pondering = false;
    log_flow("      wykonano przewidzany ruch - kontynuacja szukania a)\n", STAMPED);
    send_line(last_thinking_line);
    return COMMAND_DONE;
}

void play_forced_move(move_word move) {
    playmove(move, MOVE_BETWEEN_TURNS);
    if (last_move_repeated) {
        log_err("      blad ladowania gry - trzykrotne powtorzenie pozycji\n", STAMPED);
        log_err(position_to_fen(pos), UNSTAMPED);
    }
    // count_occurrences goes by the history nodes and not by these counts.
    clear_repetition_counts(pos);
}

command_outcome execute_move(move_word move) {
    if (ctl_thinking) return COMMAND_DONE;
    time_extension_reduce = 0;
    start_own_clock();
    // Tested before ctl_waiting because both may be set at once, and answer_pondering must then
    // still adjust the time.
    if (ctl_pondering) return answer_pondering(move);
    if (ctl_waiting) return stop_for_reply();
    if (ctl_force) {
        play_forced_move(move);
        return COMMAND_DONE;
    }
    playmove(move, MOVE_BETWEEN_TURNS);
    return COMMAND_STARTS_TURN;
}

command_outcome execute_command(const command& given) {
    if (given.code == CMD_GO) return execute_go();
    if (given.code == CMD_LOAD) return execute_load(given);
    if (given.code == CMD_MOVE) return execute_move(match_move_text(given.line));

    const command_action* action = std::ranges::find(ACTIONS, given.code, &command_action::code);
    if (action == std::end(ACTIONS)) return COMMAND_DONE;
    if (action->effect == ENDS_TURN && is_busy()) return end_turn_first();
    action->execute(given);
    return COMMAND_DONE;
}

// Logs the command, or answers it when it is a move that cannot be played.
bool admit(const command& given) {
    if (given.code == CMD_MOVE && match_move_text(given.line) == NO_MOVE) {
        const text_buffer reply = formatted("Illegal move:%s\n", given.line.c_str());
        send_line(reply);
        log_stdout(reply, STAMPED);
        return false;
    }
    log_stdout(formatted("Xboard : %s\n", given.line.c_str()), STAMPED);
    return true;
}

}  // namespace

command_outcome poll_command() {
    if (!command_is_pending()) return COMMAND_DONE;
    // In a searcher the flags speak of its last job, and no turn is going to answer them.
    if (ctl_stopnow && is_busy() && !ctl_client) return COMMAND_HELD;

    const command& given = pending_command();
    // The exchange clears the mark as it reads it, so the mark serves one retry, in which the
    // command skips admit.
    const bool admitted = std::exchange(command_is_held, false) || admit(given);
    const command_outcome outcome = admitted ? execute_command(given) : COMMAND_DONE;
    // Comes last, since the command must stay readable until it has run. A move turned down by
    // admit is finished too, or it would stay pending and be refused again.
    if (outcome != COMMAND_HELD) finish_command();
    return outcome;
}

command_outcome execute_given_commands() {
    // A busy engine cannot get COMMAND_STARTS_TURN, so COMMAND_HELD is the one outcome that breaks
    // off the loop. Going on after it would only meet the same pending command.
    while (wait_for_command_already_given())
        if (poll_command() == COMMAND_HELD) return COMMAND_HELD;
    return COMMAND_DONE;
}

}  // namespace morvane
