/*
 * Turns the argument list into settings by looking each word up in a table, whose entry then takes
 * its own values off the front of what is left. Errors go through `refuse`, which reports them and
 * sets options.faulty, and the loop in parse_options stops on that flag. Settings read before the
 * error stay as they were set, so the caller has to look at the flag before using them.
 */
#include "engine/options.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "distrib/group.h"
#include "distrib/processes.h"
#include "engine/tokens.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "search/control.h"
#include "search/reports.h"
#include "search/root_order.h"

namespace morvane {
namespace {

constexpr int MOST_SEARCHERS = 31;

// The arguments that are still to be read.
using argument_list = std::span<const std::string>;

// Returns false so that a caller can report and fail in one expression, as take_positive does
// behind its `||`.
bool refuse(std::string_view message) {
    report_startup_error(message);
    options.faulty = true;
    return false;
}

bool take_text(argument_list& rest, std::string& text, std::string_view if_missing) {
    if (rest.empty()) return refuse(if_missing);
    text = rest.front();
    rest = rest.subspan(1);
    return true;
}

bool take_number(argument_list& rest, int& number, std::string_view if_missing) {
    std::string text;
    if (!take_text(rest, text, if_missing)) return false;
    number = leading_number(text);
    return true;
}

bool take_positive(argument_list& rest, int& number, std::string_view if_missing,
                   std::string_view if_too_small) {
    return take_number(rest, number, if_missing) && (number >= 1 || refuse(if_too_small));
}

// Settings that were written for other systems end a directory's name with a backslash.
void take_directory(argument_list& rest, std::string& name, std::string_view if_missing) {
    if (!take_text(rest, name, if_missing)) return;
    // The count of arguments left, taken from the end, finds the same argument in the copy. With
    // six arguments and "-fi" first, four are left after the name, and rbegin()[4] is index 1, the
    // name. This needs the copy to stay as long as the list being read.
    options.command_line_copy.rbegin()[std::ssize(rest)] = path_for_searcher(name);
    if (name.ends_with('\\')) name.pop_back();
}

// Halving rounds down, so 63 gives 31 and passes, while 64 gives 32 and is refused, as negative
// numbers are. ctl_distribution is set even when a value turns out to be missing.
void take_group(argument_list& rest) {
    ctl_distribution = true;
    if (take_text(rest, unique_magic, "missing string_value in \"-par\" switch\n") &&
        take_number(rest, par_number, "missing number_value in \"-par\" switch\n") &&
        (par_number < 0 || par_number / 2 > MOST_SEARCHERS))
        refuse("invalid number_value in \"-par\" switch\n");
}

struct option {
    std::string_view word;
    void (*take)(argument_list& rest);
};

// clang-format off
constexpr option OPTION_TABLE[] = {
    {"-a", [](argument_list& rest) {
        options.add_pgn_requested = true;
        take_text(rest, options.pgn_file, "missing string_value in \"-a\" switch\n");
    }},
    {"-d", [](argument_list& rest) {
        take_positive(rest, options.book_depth, "mising value in \"-d\" switch\n",
                      "value in \"-d\" switch must be >0\n");
    }},
    {"-fi", [](argument_list& rest) {
        take_directory(rest, options.book_index_dir, "missing string_value in \"-fi\" switch\n");
    }},
    {"-fd", [](argument_list& rest) {
        take_directory(rest, options.book_data_dir, "missing string_value in \"-fd\" switch\n");
    }},
    {"-fe", [](argument_list& rest) {
        take_directory(rest, log_dir, "missing string_value in \"-fe\" switch\n");
    }},
    {"-h", [](argument_list&) { options.help_requested = true; }},
    {"-s", [](argument_list&) { options.sort_index_requested = true; }},
    {"-ht", [](argument_list& rest) {
        options.ht_given |= take_positive(rest, options.ht_megabytes,
                                          "missing value in \"-ht\" switch\n",
                                          "value in \"-ht\" must be >=1\n");
    }},
    {"-k", [](argument_list&) { kibitz_enabled = true; }},
    {"-ncl", [](argument_list&) { options.clear_after_move = false; }},
    {"-nts", [](argument_list&) { root_node_order = false; }},
    {"-egtb", [](argument_list& rest) {
        take_positive(rest, options.egtb_cache_mb,
                      "missing EGTB cache size value in \"-egtb\" switch\n",
                      "value in \"-egtb\" switch must be >=1\n");
    }},
    {"-par", take_group},
};
// clang-format on

}  // namespace

void parse_options(const std::vector<std::string>& arguments) {
    // Only `options` is reset here. Settings kept elsewhere, such as log_dir and par_number, hold
    // their values unless an option sets them.
    options = {};
    options.command_line_copy = arguments;
    options.resign_enabled = std::getenv("MORVANE_WONT_RESIGN") == nullptr;

    for (argument_list rest = arguments; !rest.empty() && !options.faulty;) {
        const option* known = std::ranges::find(OPTION_TABLE, rest.front(), &option::word);
        // An unknown word ends the reading without an error: in "-k x -s" the "-s" is not looked
        // at.
        if (known == std::end(OPTION_TABLE)) return;
        rest = rest.subspan(1);
        known->take(rest);
    }
}

}  // namespace morvane
