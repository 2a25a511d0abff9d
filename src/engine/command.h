// A command on its way from whoever gave it to the main thread.
#pragma once

#include <array>
#include <string>

namespace morvane {

enum command_code : int {
    // clang-format off
    CMD_XBOARD, CMD_NEW, CMD_VARIANT, CMD_QUIT, CMD_RANDOM, CMD_FORCE, CMD_WHITE, CMD_BLACK,
    CMD_LEVEL, CMD_ST, CMD_SD, CMD_TIME, CMD_OTIM, CMD_GO, CMD_MOVE, CMD_DRAWCLAIM, CMD_DRAW,
    CMD_RESULT, CMD_EDIT, CMD_HINT, CMD_BK, CMD_UNDO, CMD_REMOVE, CMD_HARD, CMD_EASY, CMD_POST,
    CMD_NOPOST, CMD_ANALYZE, CMD_LOAD, CMD_NAME, CMD_RATING, CMD_COMPUTER, CMD_PROTOVER, CMD_ICS,
    CMD_ACCEPTED, CMD_REJECTED, CMD_AUTOTUNE, CMD_LAPUCE2, CMD_ALIVE, CMD_MOVE_NOW,
    // clang-format on
    CMD_END_EDIT = 50,
};

struct command {
    std::string line;  // without its line end; a move is still this text
    command_code code = CMD_XBOARD;
    std::array<int, 4> arg{};
};

}  // namespace morvane
