#include "engine/startup.h"

#include <cstdlib>
#include <cstring>

#include "board/geometry.h"
#include "book/book.h"
#include "book/index_sort.h"
#include "book/pgn_import.h"
#include "distrib/group.h"
#include "distrib/shared_tables.h"
#include "egtb/startup.h"
#include "engine/banner.h"
#include "engine/executor.h"
#include "engine/game_record.h"
#include "engine/handover.h"
#include "engine/input.h"
#include "engine/options.h"
#include "engine/shutdown.h"
#include "engine/turn.h"
#include "eval/evaluate.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/clock.h"
#include "search/scores.h"
#include "search/tables.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int EXIT_NO_BOOK = -1;
constexpr int EXIT_NO_LOGS = EXIT_NO_BOOK;

int show_usage() {
    if (!options.ht_given) {
        report_startup_error(
            "\"-ht\" parameter not specified. You have to define size of hashtables.\n");
        machine_speed_index = 0;
    }
    print_help_banner();
    return options.help_requested && !options.faulty ? EXIT_SUCCESS : EXIT_FAILURE;
}

// An engine that played on without its logs would leave nobody a way to learn why anything failed,
// so a folder that refuses them ends the run, as a book that cannot be opened does.
bool logs_can_be_written() {
    const std::optional<log_problem> problem = find_log_problem();
    if (!problem) return true;
    print_error(formatted("\n====>The logs cannot be written to \"%s\": %s.\n",
                          problem->path.c_str(), std::strerror(problem->error_number)));
    return false;
}

bool join_group() {
    const std::optional<table_sizes> sizes = table_sizes_for(options.ht_megabytes);
    if (!sizes) return report_missing_tables();
    return SetupDistribution(*sizes) && CreateSharedTables();
}

// Evaluations of the start position in 1.2 seconds.
int measure_speed_index() {
    constexpr int BATCH = 100, DURATION_MS = 1200;
    const auto evaluate_batch = [] {
        for (int i = 0; i < BATCH; ++i) evaluate(-MATE, MATE, pos);
    };
    new_game();
    evaluate_batch();

    const std::int64_t start = clock_ms();
    int batches = 0;
    do {
        evaluate_batch();
        ++batches;
    } while (clock_ms() - start < DURATION_MS);
    return batches * BATCH;
}

bool is_book_job() { return options.add_pgn_requested || options.sort_index_requested; }

bool sort_book_index() {
    const bool sorted = merge_do();
    if (!sorted) log_err("main() 01\n", STAMPED);
    return sorted;
}

// On a disk that was full from the start even the reason may have found no room in "err.1".
void report_book_problem(const char* problem) {
    const std::string unwritten = unwritten_errors();
    if (unwritten.empty()) {
        print_error(formatted("\n====>%s. See \"err.1\" for the reason.\n", problem));
    } else {
        print_error(formatted("\n====>%s. \"err.1\" has no room for the reason:\n", problem));
        print_error(unwritten + '\n');
    }
}

int run_book_job() {
    survive_file_size_limit();
    const bool done = options.add_pgn_requested ? add_pgn_file(options.pgn_file, options.book_depth)
                                                : sort_book_index();
    close_opening();
    if (!done)
        report_book_problem(options.add_pgn_requested ? "The PGN import failed"
                                                      : "The index sort failed");
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

void start_tablebases() {
    if (options.egtb_cache_mb != 0 && init_egtb(options.egtb_cache_mb) == 0)
        report_startup_error(
            " EGTB usage skipped! TB files not found, or at least 4 piece tables weren't found. "
            "\n");
}

void connect_search() {
    search_hooks.command_is_waiting = command_is_pending;
    search_hooks.poll_command = [] { poll_command(); };
}

// A searcher's position belongs to its client thread, and its tables to the master's game.
bool concerns_searcher(const command& given) {
    return given.code == CMD_QUIT || given.code == CMD_ALIVE;
}

[[noreturn]] void main_loop() {
    for (;;) {
        wait_for_command();
        if (ctl_client && !concerns_searcher(pending_command())) {
            finish_command();
            continue;
        }
        if (poll_command() != COMMAND_STARTS_TURN) continue;
        evaluate(-MATE, MATE, pos);  // for what it leaves in the position, not for its score
        think_or_ponder();
    }
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
    init_tables();
    init_evaluation();
    parse_options(arguments);
    if (!options.ht_given || options.help_requested || options.faulty) return show_usage();
    if (!logs_can_be_written()) return EXIT_NO_LOGS;

    // A book job needs no tables, and dies of a signal like any other program.
    if (!is_book_job()) {
        take_over_signals();
        if (!join_group()) return EXIT_FAILURE;
        if (!ctl_client) machine_speed_index = measure_speed_index();  // a searcher keeps no clock
    }

    if (!init_opening(options.book_index_dir, options.book_data_dir)) {
        report_book_problem("The opening book cannot be opened");
        return EXIT_NO_BOOK;
    }
    if (is_book_job()) return run_book_job();
    opening_request(OPN_RESET_GAME);
    start_tablebases();

    connect_search();
    if (!start_input_thread() || !start_signal_thread()) shutdown_engine(EXIT_FAILURE);
    if (!(ctl_client ? start_searcher(post_quit) : start_master(options.command_line_copy)))
        shutdown_engine(EXIT_FAILURE);
    main_loop();
}

}  // namespace morvane
