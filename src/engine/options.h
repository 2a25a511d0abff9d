// The command line. It is read once, before any other thread exists.
#pragma once

#include <string>
#include <vector>

namespace morvane {

struct program_options {
    std::vector<std::string> command_line_copy;  // for starting searchers with the same arguments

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

    std::string unique_magic;  // what the names of a process group's objects end in
    int par_number = 0;        // twice the searchers, plus 1 to show their message logs
};

inline program_options options;

// Fills `options`, and the few settings that lower folders own: log_dir, kibitz_enabled,
// root_node_order and ctl_distribution. Stops at an error, or at a word that is no option.
void parse_options(const std::vector<std::string>& arguments);

}  // namespace morvane
