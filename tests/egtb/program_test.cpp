// The real program, started with "-egtb".

#include <gmock/gmock.h>

#include <algorithm>

#include "board/make_move.h"
#include "board/notation.h"
#include "support/engine_process.h"
#include "support/positions.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

using testing::HasSubstr;

class TablebaseProgram : public testing::Test {
protected:
    // The first directory is not meant to exist, so the engine has to go on to the second to find
    // its tables.
    engine_launch launch() const {
        return {.arguments = {"-ht", "4", "-egtb", "1"},
                .environment = {"EGTB4MORVANE=nowhere;" + tables.path().string()}};
    }

    // Tablebases stay off unless there is a table of four men.
    void add_four_men() { write_blank_file(tables / "knnk.nbw", table_named("knnk").length[0]); }

    const scratch_directory tables;
};

// The move that leaves the winner furthest from the mate.
std::string best_defence(position& p) {
    // After the defender's move the winner is to move, and result is his distance; a draw counts
    // as 999 and so beats any mate here. There must be a legal move, since max() cannot take an
    // empty range.
    return move_to_coord(std::ranges::max(legal_moves(p), {}, [&](move_word move) {
        make_move(move, p);
        const int result = solved_result(ending_of(p));
        undo_move(move, p);
        return result == 0 ? 999 : result;
    }));
}

TEST_F(TablebaseProgram, MatesInTheTablesDistanceAgainstBestDefence) {
    position& p = set_up("8/8/8/8/8/2k5/1R6/K7 w");
    ASSERT_EQ(solved_result(ending_of(p)), 16);
    write_table(tables.path(), "krk", table_format::COMPRESSED);
    add_four_men();

    // The engine looks for its tables while starting, so the files have to be complete by now.
    engine_process engine(launch());
    // The engine is held by "force" until "go". In edit mode "#" clears the board and "c" changes
    // from White's men to Black's.
    engine.send("xboard\nnew\neasy\nforce\nedit\n#\nKa1\nRb2\nc\nKc3\n.");
    engine.send("level 600 1 0\ntime 6000\notim 6000\ngo");  // a tenth of a second for a move
    for (int left = 16; left > 0; --left) {
        play(p, engine.wait_for_move());
        // The loser is to move here, so the distance is negative. It has to shrink by one each
        // round, down to -1 when he is already mated and has no reply to look for.
        ASSERT_EQ(solved_result(ending_of(p)), -left) << position_to_fen(p).c_str();
        if (left == 1) break;
        const std::string reply = best_defence(p);
        play(p, reply);
        engine.send(reply);
    }
    EXPECT_EQ(engine.wait_for_line("1-0"), "1-0 {White mates}");
}

TEST_F(TablebaseProgram, PlaysOnWithoutTablesOfFourMen) {
    write_table(tables.path(), "krk");
    engine_process engine(launch());
    engine.catch_up();

    const std::string complaint =
        "====> EGTB usage skipped! TB files not found, or at least 4 piece tables weren't found. "
        "\n";
    EXPECT_THAT(engine.errors(), HasSubstr('\n' + complaint));
    EXPECT_THAT(engine.log("err.1"), HasSubstr(complaint));
}

TEST_F(TablebaseProgram, RefusesToStartWithADamagedFile) {
    add_four_men();
    // The five bytes of this text are the last number in the message, after the 28644 that the
    // file should have.
    write_file(tables / "krk.nbb", "short");
    engine_process engine(launch());
    EXPECT_EQ(engine.wait_for_line("***"),
              "*** " + (tables / "krk.nbb").string() + " corrupted 28644 28644 5");
    EXPECT_EQ(engine.wait_for_exit(), 1);
}

}  // namespace
}  // namespace morvane
