// The real program's answers, set-ups and results.

#include <gmock/gmock.h>

#include "engine/interface.h"
#include "support/engine_process.h"

namespace morvane {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

std::string error(const std::string& problem, const std::string& subject) {
    return "telluser <<*>> Error (" + problem + "): " + subject + " <<*>>";
}

TEST(Protocol, AnswersAndLogs) {
    // Declared before the engine, and so destroyed after it: the directory outlives the process
    // that writes its logs there.
    const scratch_directory logs;
    engine_process engine({.arguments = {"-ht", "4", "-fe", logs.path(), "-egtb", "1"},
                           .environment = {"EGTB4MORVANE=" + logs.path().string()}});
    // With "hint" appended the line has 101 characters. The complaint shows the first 97, and the
    // rest must not be carried out as a command of its own.
    const std::string long_line(97, 'z');
    // One process hears all of this in order, so each entry depends on those before it. The first
    // e2e4 is an unknown command, as no game has begun. Later, three undos meet only two moves,
    // and the surplus one does no harm. The knight moves then bring a position back for the third
    // time, which in force mode gives no answer, only an entry in err.1.
    const std::pair<std::string, std::vector<std::string>> dialogue[] = {
        {"e2e4", {error("unknown command", "e2e4")}},
        {"protover 2", {"feature myname=\"Morvane ver 1.64\" ics=1"}},
        {"st 30", {"Current set - 600s/move", "New set - 30s/move"}},
        {"xboard\nst 5\nforce\nload 1", {}},
        {"e2e5\nmove e2e4", {"Illegal move:e2e5", "Illegal move:move e2e4"}},
        {"e7e8qq", {error("unknown command", "e7e8qq")}},
        {long_line + "hint", {error("unknown command", long_line)}},
        {"e2e4\r\ne7e5\nundo\nundo\nundo\ne2e4\ne2e4", {"Illegal move:e2e4"}},
        {"g8f6\ng1f3\nf6g8\nf3g1\ng8f6\ng1f3\nf6g8\nf3g1", {}},
        {"variant x", {error("Command is not supported! :", "variant")}},
        {"hint\n?", {"telluser I can't tell you!", "telluser Don't press me to do poor move!!"}},
        {"result x\nresult 1-0", {error("bad parameters in command", "result x")}},
        {"random\nsd 3\notim 5\ndraw\nbk\nremove\nanalyze\nname x\nrating 1 2\ncomputer", {}},
        {"level 40 5 0\ntime 30000\ntime -1", {}},
        {"lapuce2\nautotune", {"Lapuce2 Test Mode Set"}},
    };
    for (const auto& [lines, answers] : dialogue) {
        engine.send(lines);
        // The whole list is compared, so a line too many fails just like a missing one.
        EXPECT_EQ(engine.catch_up(), answers) << lines;
    }

    const std::string stamp = "===> [0-9:]{8}\\.[0-9]+ <===\n";
    EXPECT_THAT(read_file(logs / "stdin.1"), ContainsRegex(stamp + "protover 2\n\n\n="));
    const std::string executed = read_file(logs / "stdout.1");
    EXPECT_THAT(executed, ContainsRegex(stamp + "Xboard : xboard\n"));
    // This log holds what was carried out, so a move that was refused must not appear in it.
    EXPECT_THAT(executed, Not(HasSubstr("Xboard : e2e5")));
    EXPECT_THAT(executed, HasSubstr("Timing type 1: 5 minut na kazde 40 ruchow do wykonania\n"));
    EXPECT_THAT(executed, HasSubstr("Liczba sekund na kolejny ruch: 11 40 9 0 "));
    // The dialogue sends "time 30000" and then "time -1"; a clock below zero must give 0 seconds,
    // not a negative number.
    EXPECT_THAT(executed, HasSubstr("Liczba sekund na kolejny ruch: 0 40 9 0 "));
    EXPECT_THAT(read_file(logs / "flow.1"), HasSubstr("Dolaczam gre do ksiazki otwarc.\n"));
    EXPECT_THAT(read_file(logs / "err.1"), HasSubstr("trzykrotne powtorzenie pozycji\n"));
    // The variable points to the log directory, which has no tables in it, so the engine has to go
    // on without them.
    EXPECT_THAT(engine.errors(), HasSubstr("\n====> EGTB usage skipped! TB files not found"));
}

TEST(Protocol, LoadsPositionsOnTheConsole) {
    engine_process engine;
    engine.send(
        "new\nload 14\nforce\ne2e4\nload 14\nload 66\nload\nload FEN:8/8/8/8/8/8/8/K7 w - -");
    // Legal only if e2e4 is still on the board, so this shows that the failed loads have left the
    // game untouched.
    engine.send("e7e5");
    EXPECT_THAT(engine.catch_up(),
                ElementsAre(error("bad parameters in command", "load 14"),
                            error("bad parameters in command", "load 66"), HasSubstr("load FEN:")));

    // No "go" is sent: on the console, loading a position is enough to make the engine play the
    // mate on e8.
    engine.send(MOVE_AT_ONCE + "\nload \"FEN:6k1/5ppp/8/8/8/8/8/K3R3 w - - 0 1\"");
    engine.wait_for_line("1-0 {White mates}");

    // The load starts a search even though "force" comes directly before it.
    engine.send("force\nload 57");
    engine.wait_for_line("==> New iteration");
    engine.wait_for_log("stdout.1", "FEN:8/1p3pp1/7p/5P1P/2k3P1/8/2K2P2/8 w");
}

TEST(Protocol, SideToMoveOfAnEditedPosition) {
    const std::string edit = edit_commands("4k3/8/8/8/8/8/7P/4K3 w");
    // Each second text is a move of the side that should not be to move, so the refusal shows
    // whose turn it is. A single a2a3 before the edit hands the turn to Black, which is what
    // `game_from` uses, while "new" undoes the effect of an earlier "black".
    const std::pair<std::string, std::string> cases[] = {
        {"", "e8e7"},
        {"a2a3\n", "e1e2"},
        {"black\nforce\n", "e1e2"},
        {"black\ne2e4\ne7e5\n", "e8e7"},
        {"black\nnew\nforce\n", "e8e7"},
    };
    engine_process engine;
    for (const auto& [prelude, out_of_turn] : cases) {
        engine.send("new\nforce\n" + prelude + edit + '\n' + out_of_turn);
        EXPECT_THAT(engine.catch_up(), ElementsAre("Illegal move:" + out_of_turn)) << prelude;
    }
}

TEST(Protocol, AcceptsCastlingInAnEditedEnding) {
    engine_process engine;
    engine.send(game_from("r3k2r/8/8/8/8/8/8/R3K2R w"));
    // The edited men bring their castling rights with them, and undoing both castlings gives the
    // rights back. White's rook then goes to h2 and returns, which costs the short side for good,
    // whereas Black still has the long one because the rook on a8 never moved.
    engine.send("e1c1\ne8g8\nundo\nundo\nh1h2\nh8h7\nh2h1\ne8c8\ne1g1");
    EXPECT_THAT(engine.catch_up(), ElementsAre("Illegal move:e1g1"));
}

TEST(Protocol, EndsOfTheGame) {
    engine_process engine;
    const auto go_from = [&](std::string_view fen) {
        engine.send(game_from(fen) + '\n' + MOVE_AT_ONCE + "\ngo");
    };
    engine.send("xboard\nhard");

    go_from("6k1/5ppp/8/8/8/8/8/K3R3 w");
    EXPECT_EQ(engine.wait_for_move(), "e1e8");
    EXPECT_EQ(engine.wait_for_line(""), "1-0 {White mates}");

    go_from("k3r3/8/8/8/8/8/5PPP/6K1 b");
    EXPECT_EQ(engine.wait_for_move(), "e8e1");
    EXPECT_EQ(engine.wait_for_line(""), "0-1 {Black mates}");

    go_from("7k/8/8/8/8/8/1q6/K7 w");
    EXPECT_EQ(engine.wait_for_move(), "a1b2");
    EXPECT_EQ(engine.wait_for_line(""), "1/2-1/2 {Draw insuffucient material}");

    // Perpetual check, whose third time comes with the engine's move or with the reply.
    const auto give_checks = [&](std::initializer_list<const char*> checks) {
        // Each check waits for the engine's move, or it would be sent out of turn. The king has
        // one legal answer every time, h7 or g8, so the sequence cannot go astray.
        for (const char* check : checks) {
            engine.wait_for_move();
            engine.send(check);
        }
    };
    // The position before h5e8 is the first occurrence, with White to move. It returns after every
    // fourth single move, so the engine's second h7g8 completes the three.
    engine.send(game_from("6k1/6p1/8/7Q/8/8/8/7K w") + "\nh5e8\nblack\ngo");
    give_checks({"e8h5", "h5e8", "e8h5"});
    EXPECT_EQ(engine.wait_for_move(), "h7g8");
    EXPECT_EQ(engine.wait_for_line(""), "1/2-1/2 {Draw by repetition}");

    go_from("4Q1k1/6p1/8/8/8/8/8/7K b");
    // Here the first occurrence has Black to move, so the last check sent completes the repetition
    // and the result comes without another move of the engine.
    give_checks({"e8h5", "h5e8", "e8h5", "h5e8"});
    EXPECT_EQ(engine.wait_for_line(""), "1/2-1/2 {Draw by repetition}");

    // Without a legal move the turn ends in silence, and the engine goes on taking commands.
    go_from("7k/5Q2/6K1/8/8/8/8/8 b");
    engine.send("force");
    EXPECT_THAT(engine.catch_up(), IsEmpty());

    // With one king the position is refused. The e2e4 that follows draws no complaint, because the
    // board is that of a new game.
    engine.send("edit\n#\nKe1\n.\nforce\ne2e4");
    EXPECT_THAT(engine.catch_up(),
                ElementsAre(error("Loaded position is incorrect. ", "Using new game.")));
}

TEST(Protocol, ResignsUnlessForbidden) {
    const std::string hopeless =
        "xboard\n" + game_from("k7/8/1p1p4/pPpPp3/P1P1P3/8/4B3/1B1B1B1K b") + "\ngo";
    // The variable is set but empty, so its presence alone must forbid resigning.
    engine_process engine, stubborn({.environment = {"MORVANE_WONT_RESIGN="}});
    engine.send(hopeless);
    stubborn.send(hopeless);

    EXPECT_EQ(engine.wait_for_line(""), "resign");
    // The log marks how far the search has come: the engine that resigns never writes the tenth
    // entry, and the stubborn one searches on until it does.
    EXPECT_THAT(engine.log("flow.1"), Not(HasSubstr("zapisano PV 10")));
    stubborn.wait_for_log("flow.1", "zapisano PV 10");
}

}  // namespace
}  // namespace morvane
