// The command line. It is read once, before any other thread exists.
#pragma once

#include <string>
#include <vector>

namespace morvane {

struct program_options {
    // For starting searchers, which work elsewhere: its directories are absolute.
    std::vector<std::string> command_line_copy;

    bool help_requested = false;
    bool faulty = false;  // an option was in error, and has been reported

    bool ht_given = false;
    int ht_megabytes = 0;
    int egtb_cache_mb = 0;
    bool clear_after_move = true;  // the search tables, after each move of the engine's own
    bool resign_enabled = true;

    bool add_pgn_requested = false, sort_index_requested = false;
    std::string pgn_file;
    int book_depth = 16;
    std::string book_index_dir = ".", book_data_dir = ".";
};

inline program_options options;

// Fills `options`, and the few settings that lower folders own: log_dir, kibitz_enabled,
// root_node_order, ctl_distribution, unique_magic and par_number. Stops at an error, or at a word
// that is no option.
void parse_options(const std::vector<std::string>& arguments);

}  // namespace morvane
