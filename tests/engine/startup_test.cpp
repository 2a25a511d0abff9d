// The options, and every way for the real program to end.

#include <gmock/gmock.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "engine/options.h"
#include "search/reports.h"
#include "search/root_order.h"
#include "support/engine_process.h"

namespace morvane {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Options, AreReadUpToTheFirstStranger) {
    parse_options({"-d", "9", "-fi", "index\\", "-fd", "-s", "-ht", "6000", "-k", "-ncl", "-nts",
                   "-egtb", "8", "-x", "-h"});
    EXPECT_EQ(options.book_depth, 9);
    EXPECT_EQ(options.book_index_dir, "index");
    // A switch that needs a value takes the next word whatever it looks like, so "-s" becomes a
    // directory here and does not ask for sorting.
    EXPECT_EQ(options.book_data_dir, "-s");
    EXPECT_EQ(options.ht_megabytes, 6000);
    EXPECT_EQ(options.egtb_cache_mb, 8);
    EXPECT_TRUE(options.ht_given && kibitz_enabled);
    EXPECT_FALSE(options.clear_after_move || root_node_order);
    // Reading stops at "-x", so the "-h" after it has no effect, and an unknown word is not
    // counted as a fault.
    EXPECT_FALSE(options.sort_index_requested || options.help_requested || options.faulty);
}

TEST(Startup, ErrorsAreReportedAndEndWithCodeOne) {
    // In the second case "-ht" stands behind a stranger and is never read, so it counts as
    // missing. In the fourth a bad value wins over the request for help.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "\"-ht\" parameter not specified. You have to define size of hashtables.\n"},
        {{"-x", "-ht", "4"}, "\"-ht\" parameter not specified."},
        {{"-ht"}, "missing value in \"-ht\" switch\n"},
        {{"-h", "-ht", "0"}, "value in \"-ht\" must be >=1\n"},
        {{"-ht", "4", "-a"}, "missing string_value in \"-a\" switch\n"},
        {{"-ht", "4", "-d"}, "mising value in \"-d\" switch\n"},
        {{"-ht", "4", "-d", "0"}, "value in \"-d\" switch must be >0\n"},
        {{"-ht", "4", "-fe"}, "missing string_value in \"-fe\" switch\n"},
        {{"-ht", "4", "-egtb", "x"}, "value in \"-egtb\" switch must be >=1\n"},
        {{"-ht", "4", "-par", "magic"}, "missing number_value in \"-par\" switch\n"},
        {{"-ht", "4", "-par", "magic", "64"}, "invalid number_value in \"-par\" switch\n"},
    };
    for (const auto& [arguments, message] : cases) {
        engine_process engine({.arguments = arguments});
        EXPECT_EQ(engine.wait_for_exit(), 1) << message;
        // The message goes both to the error stream and to the err.1 log, with the usage text on
        // standard output.
        EXPECT_THAT(engine.errors(), HasSubstr("\n====>" + message));
        EXPECT_THAT(engine.log("err.1"), HasSubstr("====>" + message));
        EXPECT_THAT(engine.output(), HasSubstr("* Usage:"));
    }

    // This size passes the check for at least 1, so the failure has to be caught later, when the
    // memory is asked for.
    engine_process greedy({.arguments = {"-ht", "99999999999"}});
    EXPECT_EQ(greedy.wait_for_exit(), 1);
    EXPECT_THAT(greedy.errors(), HasSubstr("calloc failed during hashtables allocation\n"));
}

TEST(Startup, HelpShowsTheBanner) {
    engine_process bare({.arguments = {"-h"}}), sized({.arguments = {"-ht", "4", "-h"}});
    EXPECT_EQ(bare.wait_for_exit(), 0);
    EXPECT_EQ(sized.wait_for_exit(), 0);
    EXPECT_THAT(bare.output(), Not(HasSubstr("Machine speed index")));
    EXPECT_THAT(sized.output(), HasSubstr("*  Machine speed index     250000 "));

    // The first character is dropped because the banner starts with a line break; otherwise the
    // first line would be empty and fail the test of width.
    std::istringstream banner(sized.output().substr(1));
    int lines = 0;
    for (std::string line; std::getline(banner, line); ++lines) EXPECT_EQ(line.size(), 74) << line;
    EXPECT_EQ(lines, 41);
}

TEST(Startup, NeedsABookAndKibitzesInAndOutOfIt) {
    const scratch_directory folder;
    // Takes the arguments by value, as it puts the table size in front of them. The temporary
    // process lives until its exit code has been read.
    const auto run = [&](std::vector<std::string> job) {
        job.insert(job.begin(), {"-ht", "1"});
        return engine_process({.arguments = job, .directory = folder.path()}).wait_for_exit();
    };
    std::string games;
    // Twenty copies of one game make its moves frequent. They answer a2a3 with h7h6 and have no
    // e2e4, which later takes the engine out of its book.
    for (int i = 0; i < 20; ++i)
        games += "[Event \"\"]\n[Result \"1/2-1/2\"]\n\n1. a3 h6 2. a4 h5 3. a5 h4 1/2-1/2\n\n";
    write_file(folder / "games.pgn", games);

    // Runs before any book exists, and must fail. The next job makes the book that the engine
    // below opens from the same folder.
    EXPECT_EQ(run({"-s", "-fi", "nowhere"}), 255);
    EXPECT_EQ(run({"-a", "games.pgn", "-d", "2"}), 0);

    engine_process engine({.arguments = {"-ht", "1", "-k"}, .directory = folder.path()});
    engine.send("xboard\naccepted myname\nnew\nhard\nlevel 9999 2 0\ntime 9000\na2a3");
    EXPECT_EQ(engine.wait_for_move(), "h7h6");
    engine.wait_for_line("tellall no kibitz info (opening book/mate)");
    // A book move comes without a search, and the log says that no pondering is started, although
    // "hard" has allowed it.
    engine.wait_for_log("flow.1", "nie rozpoczynam pondering'u");

    engine.send("e2e4");
    engine.wait_for_log("flow.1", "Kolejny ruch nie zostal znaleziony w ksiazce otwarc.\n");
    // The same engine now has to search, and with no time budget it moves after the fifth
    // iteration, so the kibitz names depth 5.
    engine.wait_for_line("tellall depth=(5)");
}

// Before any book is opened or made, and for a book job too.
TEST(Startup, NeedsLogsThatCanBeWritten) {
    const scratch_directory folder;
    write_file(folder / "file", "");
    // A directory in the place of the log file itself: the folder can be written to, but err.1
    // cannot be opened as a file.
    std::filesystem::create_directories(folder / "logs" / "err.1");
    std::filesystem::create_directories(folder / "locked");
    // Execute permission alone lets the program enter the directory but not create a file in it.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_exec);
    struct refusal {
        std::vector<std::string> arguments;
        std::string message;
    };
    std::vector<refusal> cases = {
        {{"-fe", "nowhere"}, "\"nowhere\": No such file or directory."},
        {{"-fe", "file", "-a", "file"}, "\"file\": Not a directory."},
        {{"-fe", "logs"}, "\"logs/err.1\": Is a directory."},
    };
    // Permissions do not hold root back, so under root this case would start normally and the test
    // would fail.
    if (geteuid() != 0) cases.push_back({{"-fe", "locked"}, "\"locked\": Permission denied."});
    for (auto& [arguments, message] : cases) {
        arguments.insert(arguments.begin(), {"-ht", "1"});
        engine_process engine({.arguments = arguments, .directory = folder.path()});
        EXPECT_EQ(engine.wait_for_exit(), 255) << message;
        EXPECT_EQ(engine.errors(), "\n====>The logs cannot be written to " + message + "\n");
        // The second case is a book job, and it too must stop before it creates the index
        // directory.
        EXPECT_FALSE(std::filesystem::exists(folder / "idx"));
    }
}

TEST(Shutdown, TerminationQuitsButAnInterruptOrAClosedPipeDoesNot) {
    engine_process engine;
    engine.send("xboard\nnew\npost\ngo");
    // Waits until the commands have been taken in, so that the signal meets an engine that is
    // already running.
    engine.catch_up();
    engine.send_signal(SIGINT);
    engine.close_output();
    // The hints make the engine write to the closed pipe, whose signal would end a process that
    // does not handle it. The log of "nopost" then proves that it is still reading commands.
    engine.send("hint\nhint\nnopost");
    engine.wait_for_log("stdout.1", "Xboard : nopost\n");
    EXPECT_THAT(engine.log("stdout.1"), Not(HasSubstr("Xboard : quit")));
    engine.send_signal(SIGTERM);
    EXPECT_EQ(engine.wait_for_exit(), 0);
}

TEST(Shutdown, OtherWaysToQuit) {
    engine_process told, hung_up, editing, on_terminal({.on_terminal = true});
    // The last line has no line end and is followed by the end of the input; the program must
    // still leave with code 0.
    told.send_bytes("new\r\nquit");
    told.close_input();
    // A signal sent before the program has set its handlers would kill it outright, and the exit
    // code would not be 0.
    hung_up.catch_up();
    hung_up.send_signal(SIGHUP);
    editing.send("edit\n#");
    // The end of the input has to be noticed in edit mode too, where lines are read as men and not
    // as commands.
    editing.close_input();
    on_terminal.catch_up();
    // On a terminal the interrupt does end the program, unlike in the test above, where the engine
    // talks through pipes.
    on_terminal.send_signal(SIGINT);

    for (engine_process* engine : {&told, &hung_up, &editing, &on_terminal})
        EXPECT_EQ(engine->wait_for_exit(), 0);
    EXPECT_THAT(told.log("stdout.1"), HasSubstr("Xboard : new\n"));
    EXPECT_EQ(told.output(), "");
}

}  // namespace
}  // namespace morvane
