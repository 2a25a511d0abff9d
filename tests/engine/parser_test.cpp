/*
 * Feeds single lines to the parser and compares the command code and arguments that come back, or
 * checks that nothing comes back. Edit mode changes what a line means: after "edit" the lines fill
 * `edit_boards` and give no command until "." ends it. The modes are global flags, so they carry
 * over from one line to the next.
 */
#include "engine/parser.h"

#include <gmock/gmock.h>

#include <climits>

#include "engine/edit_mode.h"
#include "engine/test_positions.h"

namespace morvane {
namespace {

TEST(Parser, ReadsCommandsAndTheirArguments) {
    // The seconds of "2:30" come last among the arguments, after the increment, and the surplus 9
    // is dropped. A number too large for an int becomes INT_MAX. A word needs only to begin with a
    // command's name, as "newspaper" shows, yet "drawclaim" must not be taken for "draw".
    const command cases[] = {
        {"level 40 5 0", CMD_LEVEL, {40, 5, 0, 0}},
        {"level 0  2:30 5 9", CMD_LEVEL, {0, 2, 5, 30}},
        {"time -20", CMD_TIME, {-20}},
        {"time 99999999999999999999999", CMD_TIME, {INT_MAX}},
        {"result 1/2-1/2 {agreed}", CMD_RESULT, {0}},
        {"result 1-0", CMD_RESULT, {1}},
        {"result 0-1 {White resigns}", CMD_RESULT, {-1}},
        {"result -", CMD_RESULT, {-1}},
        {"load 31", CMD_LOAD, {31}},
        {"load \"FEN:4k3/8/8/8/8/8/8/4K2R w K -\" 7", CMD_LOAD, {FEN_SLOT}},
        {"drawclaim", CMD_DRAWCLAIM},
        {"draw", CMD_DRAW},
        {"newspaper", CMD_NEW},
        {"e7e8q", CMD_MOVE},
    };
    ctl_game_started = true;
    for (const command& expected : cases) {
        const std::optional<command> parsed = parse_command(expected.line);
        ASSERT_TRUE(parsed) << expected.line;
        EXPECT_EQ(parsed->code, expected.code) << expected.line;
        EXPECT_EQ(parsed->arg, expected.arg) << expected.line;
    }
}

TEST(Parser, DropsBadArgumentsSilently) {
    testing::internal::CaptureStdout();
    for (const char* line : {"level", "level 40", "st", "st x", "time 0", "otim :", "result *",
                             "load", "load \"\"", "load 0", "load -3", "load FEN:", "ics x",
                             "load FEN:8/8 x - -", "rejected ics", "accepted", "accepted ics"})
        EXPECT_FALSE(parse_command(line)) << line;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // None of the lines that mention ics above may have switched this mode on.
    EXPECT_FALSE(ctl_ics);
}

TEST(Parser, EditModeKeepsOneManOnASquare) {
    ASSERT_TRUE(parse_command("edit"));
    // The black knight on d4 replaces the white queen, and "xh2" clears the pawn. Most malformed
    // lines vanish silently, but a lower-case piece letter or a surplus character is reported.
    testing::internal::CaptureStdout();
    for (const char* line : {"#", "Ke1", "Qd4", "Ph2", "c", "Nd4", "Ke8", "xh2", "Ki9", "", "K",
                             "a2a3", "Ra1", "ke2", "Ke2x"})
        EXPECT_FALSE(parse_command(line)) << line;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "telluser <<*>> Error (unknown command): ke2 <<*>>\n"
              "telluser <<*>> Error (unknown command): Ke2x <<*>>\n");
    EXPECT_EQ(parse_command(".").value().code, CMD_END_EDIT);
    EXPECT_FALSE(ctl_edit_mode);
    // Bitboards in the order pawn to king. Ra1 is expected among the white men, although it comes
    // later than "c".
    EXPECT_THAT(edit_boards[WHT], testing::ElementsAre(0, 0, 0, set_mask(A1), 0, set_mask(E1)));
    EXPECT_THAT(edit_boards[BLK], testing::ElementsAre(0, set_mask(D4), 0, 0, 0, set_mask(E8)));
}

}  // namespace
}  // namespace morvane
