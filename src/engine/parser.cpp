/*
 * Matches a line against a table of words and lets the matching entry's parser read the rest into
 * the command's arguments. That parser's result decides whether the command goes on to the main
 * thread or ends here, already answered or dropped. Edit mode comes before the table and takes
 * every line for itself. A line that matches no word is a move if it is short and a game has
 * started, and otherwise an error.
 */
#include "engine/parser.h"

#include <algorithm>

#include "engine/edit_mode.h"
#include "engine/shutdown.h"
#include "engine/test_positions.h"
#include "engine/tokens.h"
#include "logs/log_files.h"
#include "logs/output.h"

namespace morvane {
namespace {

constexpr std::size_t LONGEST_MOVE = 5;

// Each parser gets the text behind the command's word, and returns whether to execute the command.
using argument_parser = bool (*)(std::string_view text, command& parsed);

bool execute(std::string_view, command&) { return true; }

bool ignore(std::string_view, command&) { return false; }

// Returns how many there were, counting no further than the arguments go.
std::size_t read_numbers(std::string_view text, command& parsed) {
    std::optional cursor = text;
    std::size_t count = 0;
    while (const auto token = next_token(cursor, " :"))
        if (!token->empty() && count < parsed.arg.size())
            parsed.arg[count++] = leading_number(*token);
    return count;
}

// Moves, minutes, increment, seconds; the line has the seconds, if any, before the increment.
bool parse_level(std::string_view text, command& parsed) {
    const std::size_t count = read_numbers(text, parsed);
    // "40 5:30 0" is read as 40, 5, 30, 0 and becomes 40, 5, 0, 30. "40 5 0" has no seconds and is
    // in order already.
    if (count == 4) std::swap(parsed.arg[2], parsed.arg[3]);
    return count >= 3;
}

bool parse_number(std::string_view text, command& parsed) {
    read_numbers(text, parsed);
    // A zero drops the command without a message; a negative number goes through.
    return parsed.arg[0] != 0;
}

// 1 when White has won, 0 for a draw, -1 when Black has won.
bool parse_result(std::string_view text, command& parsed) {
    // A result of "*" belongs to a game without an outcome, so it is dropped with no error.
    if (text.find('*') != std::string_view::npos) return false;
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        send_error("bad parameters in command", parsed.line);
        return false;
    }
    const std::string_view white = text.substr(0, dash);
    // Only the end of White's part counts: "1/2-1/2" leaves "1/2" and gives 0, "1-0" gives 1 and
    // "0-1" gives -1.
    parsed.arg[0] = white.ends_with('2') ? 0 : white.ends_with('1') ? 1 : -1;
    return true;
}

bool parse_load(std::string_view text, command& parsed) {
    constexpr std::string_view FEN_PREFIX = "FEN:";
    const std::optional<std::string_view> token = next_quoted_token(text);
    if (ctl_xboard || !token) return false;
    // A FEN is loaded here on the input thread, and the command goes out only if load_fen
    // succeeds. Any other token is a slot number, which must be positive.
    if (token->starts_with(FEN_PREFIX)) {
        parsed.arg[0] = FEN_SLOT;
        return load_fen(token->substr(FEN_PREFIX.size()));
    }
    parsed.arg[0] = leading_number(*token);
    return parsed.arg[0] > 0;
}

bool parse_quit(std::string_view, command&) {
    // Started before the command is posted, because posting waits for the command before it, and
    // that one may not end.
    start_quit_watchdog();
    return true;
}

bool parse_edit(std::string_view, command&) {
    // Done here and not left to the main thread, so that edit mode has begun before the next line
    // is parsed.
    begin_edit_mode();
    return true;
}

bool answer_protover(std::string_view, command&) {
    send_line("feature myname=\"Morvane ver 1.64\" ics=1\n");
    return false;
}

// It is the acceptance of any feature but "ics" that sets the flag.
bool note_accepted(std::string_view text, command&) {
    std::optional cursor = text;
    if (!text.empty() && next_token(cursor, " ") != "ics") {
        log_flow("ctl_ics=1\n", STAMPED);
        ctl_ics = true;
    }
    return false;
}

struct command_word {
    std::string_view word;
    command_code code;
    argument_parser parse = execute;
};

// A line is the first command whose word it begins with.
constexpr command_word command_table[] = {
    {"xboard", CMD_XBOARD},
    {"new", CMD_NEW},
    {"variant", CMD_VARIANT},
    {"quit", CMD_QUIT, parse_quit},
    {"random", CMD_RANDOM},
    {"force", CMD_FORCE},
    {"white", CMD_WHITE},
    {"black", CMD_BLACK},
    {"level", CMD_LEVEL, parse_level},
    {"st", CMD_ST, parse_number},
    {"sd", CMD_SD, parse_number},
    {"time", CMD_TIME, parse_number},
    {"otim", CMD_OTIM, parse_number},
    {"go", CMD_GO},
    {"move", CMD_MOVE},
    {"drawclaim", CMD_DRAWCLAIM},
    {"draw", CMD_DRAW},
    {"result", CMD_RESULT, parse_result},
    {"edit", CMD_EDIT, parse_edit},
    {"hint", CMD_HINT},
    {"bk", CMD_BK},
    {"undo", CMD_UNDO},
    {"remove", CMD_REMOVE},
    {"hard", CMD_HARD},
    {"easy", CMD_EASY},
    {"post", CMD_POST},
    {"nopost", CMD_NOPOST},
    {"analyze", CMD_ANALYZE},
    {"load", CMD_LOAD, parse_load},
    {"name", CMD_NAME},
    {"rating", CMD_RATING},
    {"computer", CMD_COMPUTER},
    {"protover", CMD_PROTOVER, answer_protover},
    {"ics", CMD_ICS, ignore},
    {"accepted", CMD_ACCEPTED, note_accepted},
    {"rejected", CMD_REJECTED, ignore},
    {"autotune", CMD_AUTOTUNE},
    {"lapuce2", CMD_LAPUCE2},
    {"alive", CMD_ALIVE},
    {"?", CMD_MOVE_NOW},
};

}  // namespace

std::optional<command> parse_command(std::string_view line) {
    if (ctl_edit_mode) return parse_edit_line(line);

    // The first match wins, so "drawclaim" has to stand before "draw" in the table, or it would be
    // taken for "draw" with the text "laim".
    for (const auto& [word, code, parse] : command_table) {
        if (!line.starts_with(word)) continue;
        command parsed{std::string(line), code};
        // Skips the word and one separator: "st 30" leaves "30". A bare "st" would start the cut
        // at 3 in a line of 2, which makes substr throw, hence the min.
        if (!parse(line.substr(std::min(word.size() + 1, line.size())), parsed))
            return std::nullopt;
        return parsed;
    }
    if (ctl_game_started && line.size() <= LONGEST_MOVE)
        return command{std::string(line), CMD_MOVE};
    send_error("unknown command", line);
    return std::nullopt;
}

}  // namespace morvane
