#include "engine/turn.h"

#include "board/history.h"
#include "board/notation.h"
#include "book/book.h"
#include "engine/executor.h"
#include "engine/game_record.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/time_allocation.h"
#include "engine/verdicts.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/clock.h"
#include "search/hash_table.h"
#include "search/iteration.h"
#include "search/killers.h"
#include "search/lines.h"
#include "search/reports.h"
#include "search/scores.h"
#include "search/statistics.h"
#include "search/tables.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int MATE_STOP_ITERATION = 16, FIRST_RESIGNING_ITERATION = 9, LONE_MOVE_ITERATION = 8;
constexpr int FIRST_TIMED_ITERATION = 5;
constexpr int HOPELESS_SCORE = 8 * piece_value[PAWN];
constexpr int FEW_ROOT_MOVES = 7;

// Each step of the turn names the next one. Commands are executed only in ITERATE, END_SEARCH and
// AWAIT_REPLY, so none meets the game halfway through a change.
enum turn_step {
    START_SEARCH,   // of a new position, thinking or pondering
    RESUME_SEARCH,  // also after a hit that came when pondering had finished
    ITERATE,
    END_SEARCH,
    PLAY_MOVE,
    AWAIT_REPLY,
    ANSWER_STOP,  // a command is held
    END_TURN,
};

struct turn_state {
    int iteration = FIRST_ITERATION;
    stored_line pv_store{};  // the move to play, then the predicted reply
    std::uint32_t search_nodes = 0;
    bool resigns = false;
    unsigned marker = 0;  // ties a place in "flow.1" to one in "stdout.1"
    // The move that the search before expected in this position, when the reply was the one it
    // predicted; else NO_MOVE.
    move_word expected = NO_MOVE;
    std::int64_t search_end_ms = 0;  // clock_ms when the search ended
};

void log_step(std::string_view text) { log_flow(text, STAMPED); }

void log_both(std::string_view text, stamping stamp) {
    log_flow(text, stamp);
    log_stdout(text, stamp);
}

void log_root_line(int score) { log_step(formatted("%s\n", pv_text(score, pos).c_str())); }

void preset_kibitz_line() {
    kibitz_line = formatted("tellall no kibitz info (opening book/mate)\n");
}

enum engine_activity { IDLE, THINKING, PONDERING, WAITING };

// No reason to stop outlives the activity that it was meant for.
void become(engine_activity activity) {
    ctl_thinking = activity == THINKING;
    ctl_pondering = activity == PONDERING;
    ctl_waiting = activity == WAITING;
    ctl_stopnow = false;
    ctl_exit_to_main = false;
    ctl_time_elapsed = false;
}

// Finding a move.

turn_step start_search(turn_state& turn) {
    log_both(formatted("Marker_%u\n", turn.marker), STAMPED);
    begin_search();
    turn = {.marker = turn.marker, .expected = turn.expected};
    root_line() = {};
    if (!ctl_xboard && !ctl_timed) search_start_csec = clock_csec();
    return RESUME_SEARCH;
}

// Once the book has no answer it is not asked again in this game.
move_word ask_book() {
    const auto is_legal = [](std::string_view text) { return match_move_text(text) != NO_MOVE; };
    if (!in_book && !book_enabled) return NO_MOVE;

    while (const std::optional<std::string> text = opening_request(OPN_NEXT_MOVE, is_legal)) {
        if (const move_word move = match_move_text(*text)) {
            log_step("Ruch pochodzacy z ksiazki otwarc.\n");
            moves_out_of_book = 0;
            return move;
        }
        log_step("Niepoprawny ruch pochodzacy z ksiazki otwarc.\n");
    }
    log_step("Kolejny ruch nie zostal znaleziony w ksiazce otwarc.\n");
    moves_out_of_book = 1;
    in_book = book_enabled = false;
    return NO_MOVE;
}

turn_step resume(turn_state& turn) {
    if (ctl_thinking && move_count(root_lists) == 0) return END_TURN;
    if (const move_word move = ask_book()) {
        turn.pv_store = {move};
        return END_SEARCH;
    }
    resume_search();
    return turn.iteration <= LAST_ITERATION ? ITERATE : END_SEARCH;
}

// A line that does not begin with a legal move never displaces one that does.
void keep_root_line(turn_state& turn) {
    pv_saved_iteration = turn.iteration;
    if (find_move(root_lists, root_line().front())) turn.pv_store = root_line();
}

void keep_mating_line(turn_state& turn) {
    log_step(formatted("       zapisano PV %2d (mat)\n", turn.iteration));
    keep_root_line(turn);
    turn.pv_store[1] = NO_MOVE;  // nothing is left to ponder
}

void choose_line(turn_state& turn, int score) {
    // An iteration that the hash table settles at the root is complete without counting a move.
    if (iteration_gave_a_line(pos) || !is_stopped(score)) {
        log_step(formatted("       zapisano PV %2d\n", turn.iteration));
        keep_root_line(turn);
        if (is_stopped(score) && current_ply(pos).moves_searched < FEW_ROOT_MOVES &&
            check_pvstack(turn.iteration, pos)) {
            log_step(formatted("       uzywam PV z poprzedniej iteracji %2d\n", turn.iteration));
            keep_root_line(turn);
            log_root_line(pvstack.newest(3).score);
        }
    } else if (!ctl_pondering) {
        log_step(formatted("       brak PV z biezacej iteracji %2d - uzywam PV z poprzedniej\n",
                           turn.iteration));
        root_line() = turn.pv_store;
        log_root_line(pvstack.sp > 0 ? pvstack.newest().score : -STOPPED);
    }
}

// Returns whether it found a mate that is deep enough to be believed.
bool run_iteration(turn_state& turn) {
    const std::int64_t start_ms = clock_ms();
    const int score = search_iteration(turn.iteration, pos);
    turn.search_nodes += nodes_searched();
    if (is_mate_score(score) && turn.iteration >= MATE_STOP_ITERATION) {
        keep_mating_line(turn);
        return true;
    }
    choose_line(turn, score);
    last_root_result = score;

    const std::int64_t now_ms = clock_ms();
    print_iteration_info({.score = -score,
                          .previous_score = last_iteration_score,
                          .iteration_ms = now_ms - start_ms + 1,
                          .search_ms = now_ms - turn_start_ms + 1,
                          .search_nodes = turn.search_nodes},
                         pos);
    log_move(turn.pv_store.front());
    return false;
}

bool is_hopeless(const turn_state& turn) {
    return options.resign_enabled && turn.iteration >= FIRST_RESIGNING_ITERATION &&
           xboard_colour != pos.stm && last_iteration_score >= HOPELESS_SCORE;
}

bool has_thought_enough(turn_state& turn) {
    turn.resigns = is_hopeless(turn);
    if (turn.resigns) return true;
    if (stop_if_flag_is_near()) {
        log_step("       ctl_time_elapsed\n");
        return true;
    }
    if (move_count(root_lists) == 1 && turn.iteration >= LONE_MOVE_ITERATION) {
        log_step("       one_move_avail\n");
        return true;
    }
    return turn.iteration >= FIRST_TIMED_ITERATION && ctl_timed && is_too_late_to_iterate();
}

turn_step judge_iteration(turn_state& turn) {
    const bool mate_found = run_iteration(turn);

    // A short iteration never looks for commands, and one may have come during the upkeep. A stop
    // goes before every other reason to end the search, which would send a move.
    poll_command();
    if (ctl_stopnow) {
        log_step("       ctl_stopnow\n");
        return ANSWER_STOP;
    }
    if (mate_found || (ctl_thinking && has_thought_enough(turn))) return END_SEARCH;
    ++turn.marker;
    return ++turn.iteration <= LAST_ITERATION ? ITERATE : END_SEARCH;
}

turn_step iterate(turn_state& turn) {
    const turn_step next = judge_iteration(turn);
    after_iteration_ms = clock_ms() - iteration_end_ms;
    return next;
}

turn_step end_search(turn_state& turn) {
    const std::int64_t now_ms = turn.search_end_ms = clock_ms();
    const double seconds = static_cast<double>(now_ms - search_start_csec * 10) / 1000;
    const std::int64_t percent = (now_ms / 10 - search_start_csec) * 100 / (csec_for_move + 1LL);
    log_both(formatted(" Czas szukania: %.2fs, wykorzystano: %d %%\n", seconds,
                       static_cast<int>(percent)),
             UNSTAMPED);

    if (ctl_pondering) {
        ctl_waiting = true;
        log_step("       zakonczony pondering - oczekiwanie na ruch\n");
        return AWAIT_REPLY;
    }
    log_step("       zakonczony thinking\n");
    if (move_count(root_lists) == 0) return END_TURN;  // the predicted move has ended the game

    // The search may have decided while the interface was ending the game, and a move or a
    // resignation sent now would count in the next one. So what it has sent is done first.
    if (execute_given_commands() == COMMAND_HELD) {
        log_step("       ctl_stopnow\n");
        return ANSWER_STOP;
    }
    if (!turn.resigns) return PLAY_MOVE;
    log_step("       Poddanie partii.\n");
    send_line("resign\n");
    return END_TURN;
}

// Playing it.

move_word first_listed_move() {
    for (const auto list : {tactical_moves(root_lists), quiet_moves(root_lists)})
        if (!list.empty()) return move_of(list.front());
    return move_of(root_lists.losing_list.front());
}

// Only a search that the clock has ended before its first root move leaves no line. The best move
// known then is the one that the search before expected here, else the hash table's, else the one
// that the root's order puts first.
move_word move_to_play(const turn_state& turn) {
    if (const move_word move = find_move(root_lists, turn.pv_store.front())) return move;
    const char* source = "ruch przewidziany";
    move_word move = find_move(root_lists, turn.expected);
    if (!move) {
        source = "ruch z ht";
        move = find_move(root_lists, find_stored_move(pos));
    }
    if (!move) {
        source = "pierwszy ruch z listy";
        move = first_listed_move();
    }
    log_step(formatted("       brak przeszukanego ruchu - gram %s (%s)\n", source,
                       move_text(move).c_str()));
    return move;
}

bool start_pondering(turn_state& turn) {
    const move_word predicted = find_move(root_lists, turn.pv_store[1]);
    if (!predicted || !ponder_enabled || !clock_exceeds_minutes(1)) return false;

    // A hit goes straight on with the search, so it must not bring a draw to be claimed.
    playmove(predicted, REPLY_IN_TURN);
    if (last_move_repeated || find_draw_claim()) {
        backmove(PONDER_TAKEBACK);
        return false;
    }
    become(PONDERING);
    turn.expected = turn.pv_store[2];
    const std::string text = move_text(predicted);
    log_step(formatted("       rozpoczynam pondering (%s)\n", text.c_str()));
    log_stdout(formatted("       pondering starts (%s)\n", text.c_str()), UNSTAMPED);
    return true;
}

turn_step play_own_move(turn_state& turn) {
    const move_word move = move_to_play(turn);
    send_move(move);
    after_decision_ms = clock_ms() - turn.search_end_ms;
    if (moves_out_of_book != 0) ++moves_out_of_book;
    playmove(move, OWN_MOVE);
    search_start_csec = clock_csec();

    if (options.clear_after_move) {
        log_flow(
            "think_or_ponder() : czyszczenie ht, eht, pht, history, kt po wykonaniu wlasnego "
            "ruchu.\n",
            UNSTAMPED);
        clear_search_tables();
    }
    if (is_kibitzing()) {
        send_line(kibitz_line);
        preset_kibitz_line();
    }
    if (const std::optional<verdict> result = judge_game_position()) {
        announce(*result);
        return END_TURN;
    }

    const bool ponders = start_pondering(turn);
    shift_killers();
    if (ponders) return START_SEARCH;
    log_step("       nie rozpoczynam pondering'u - czekam na ruch przeciwnika\n");
    become(WAITING);
    return AWAIT_REPLY;
}

// Taking the reply.

turn_step await_reply() {
    while (!ctl_stopnow) {
        wait_for_command();
        poll_command();
    }
    return ANSWER_STOP;
}

turn_step play_reply(move_word reply) {
    playmove(reply, REPLY_IN_TURN);
    if (const std::optional<verdict> draw = find_draw_claim()) {
        announce(*draw);
        return END_TURN;
    }
    become(THINKING);
    return START_SEARCH;
}

turn_step take_reply_while_pondering(turn_state& turn, move_word reply) {
    log_step("       przerwany pondering\n");
    const double seconds = static_cast<double>(clock_ms() - move_arrival_csec * 10) / 1000;
    log_both(formatted("Czas wyjscia z ponderingu %fs\n", seconds), UNSTAMPED);
    log_flow("       sygnal ctl_stopnow\n", UNSTAMPED);

    if (!same_move(reply, root_move(pos))) {
        turn.expected = NO_MOVE;
        backmove(PONDER_TAKEBACK);
        return play_reply(reply);
    }
    log_step("       przewidziany ruch - kontynuacja szukania\n");
    send_line(last_thinking_line);
    become(THINKING);
    return RESUME_SEARCH;
}

turn_step take_reply_while_waiting(turn_state& turn, move_word reply) {
    const bool predicted = same_move(reply, turn.pv_store[1]);
    turn.expected = predicted ? turn.pv_store[2] : NO_MOVE;
    if (!predicted) {
        log_flow("think_or_ponder() : missed PV move\n", UNSTAMPED);
        log_flow("think_or_ponder() : czyszczenie ht, eht, pht, history\n", UNSTAMPED);
        clear_ht();
        clear_killer_table();
        clear_qsce_hash();
        clear_history();
    }
    return play_reply(reply);
}

turn_step answer_stop(turn_state& turn) {
    if (ctl_exit_to_main) {
        log_step("       wyjscie do glownej petli\n");
        if (ctl_pondering) backmove(PONDER_TAKEBACK);
        return END_TURN;
    }
    const move_word reply = match_move_text(pending_command().line);
    finish_command();
    return ctl_pondering ? take_reply_while_pondering(turn, reply)
                         : take_reply_while_waiting(turn, reply);
}

turn_step take_step(turn_step step, turn_state& turn) {
    switch (step) {
        case START_SEARCH: return start_search(turn);
        case RESUME_SEARCH: return resume(turn);
        case ITERATE: return iterate(turn);
        case END_SEARCH: return end_search(turn);
        case PLAY_MOVE: return play_own_move(turn);
        case AWAIT_REPLY: return await_reply();
        case ANSWER_STOP: return answer_stop(turn);
        case END_TURN: break;
    }
    return END_TURN;
}

}  // namespace

void think_or_ponder() {
    become(THINKING);
    start_own_clock();
    preset_kibitz_line();
    time_extension_reduce = 0;
    extension_count = 0;

    turn_state turn;
    for (turn_step step = START_SEARCH; step != END_TURN;) step = take_step(step, turn);
    become(IDLE);
}

}  // namespace morvane
