/*
 * Turns the lines of edit mode into changes of edit_boards, leaving the game position alone.
 * begin_edit_mode starts with White's men; parse_edit_line then handles one line at a time and
 * returns a command only for the closing one, on which the main thread builds a game from the
 * boards.
 */
#include "engine/edit_mode.h"

#include "board/notation.h"
#include "logs/log_files.h"
#include "logs/output.h"

namespace morvane {
namespace {

// A letter's place is its index into edit_boards, so the order must be that of PIECE_TYPES: 'N'
// gives 1.
constexpr std::string_view EDIT_LETTERS = "PNBRQK";
constexpr char REMOVE_MAN = 'x';
constexpr std::size_t PLACEMENT_LENGTH = 3;

colour edit_colour = WHT;

void empty_square(int square) {
    for (auto& boards : edit_boards)
        for (bitboard& board : boards) board &= clear_mask(square);
}

// A letter and a square.
void place_man(std::string_view line) {
    const std::optional<int> square = line.empty() ? std::nullopt : parse_square(line.substr(1));
    if (!square) return;
    const std::size_t type = EDIT_LETTERS.find(line.front());
    if (type == std::string_view::npos && line.front() != REMOVE_MAN) {
        log_stdout(" - error\n", UNSTAMPED);
        return send_error("unknown command", line);
    }
    // Clears the square for both colours and all types first, so it never holds two men; "xe4"
    // needs no more than this.
    empty_square(*square);
    if (line.front() != REMOVE_MAN) edit_boards[edit_colour][type] |= set_mask(*square);
    log_stdout(" - put piece\n", UNSTAMPED);
}

}  // namespace

void begin_edit_mode() {
    ctl_edit_mode = true;
    edit_colour = WHT;
}

std::optional<command> parse_edit_line(std::string_view line) {
    log_stdout("Xboard (edit mode): ", STAMPED);
    log_stdout(line, UNSTAMPED);

    if (line.starts_with('.')) {
        log_stdout("\n", UNSTAMPED);
        ctl_edit_mode = false;
        return command{std::string(line), CMD_END_EDIT};
    }
    if (line.starts_with('c')) {
        edit_colour = other(edit_colour);
        log_stdout(" - change color\n", UNSTAMPED);
    } else if (line.starts_with('#')) {
        // Empties both sides' boards but keeps edit_colour.
        edit_boards = {};
        log_stdout(" - clear board\n", UNSTAMPED);
    } else if (line == "a2a3") {  // the move by which an interface hands the turn to Black
        edit_colour = WHT;
    } else if (line.size() > PLACEMENT_LENGTH) {
        send_error("unknown command", line);
    } else {
        place_man(line);
    }
    return std::nullopt;
}

}  // namespace morvane
