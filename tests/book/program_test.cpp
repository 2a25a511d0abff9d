// The book through the real program: its two jobs, and games played from it.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>

#include "book/book_fixture.h"
#include "support/engine_process.h"

namespace morvane {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

constexpr std::string_view FROM_THE_BOOK = "Ruch pochodzacy z ksiazki otwarc.\n";
constexpr std::string_view OUT_OF_BOOK = "Kolejny ruch nie zostal znaleziony w ksiazce otwarc.\n";

class Program : public Book {
protected:
    void SetUp() override {}  // the program creates the book

    // The program runs in a directory of its own, away from the book.
    std::unique_ptr<engine_process> start(strings arguments = {}, rlim_t file_size_limit = 0) {
        arguments.insert(arguments.begin(),
                         {"-ht", "4", "-fi", directory.path(), "-fd", directory.path()});
        rlimit usual;
        getrlimit(RLIMIT_FSIZE, &usual);
        const rlimit inherited{file_size_limit ? file_size_limit : usual.rlim_cur, usual.rlim_max};
        setrlimit(RLIMIT_FSIZE, &inherited);
        auto program = std::make_unique<engine_process>(engine_launch{.arguments = arguments});
        setrlimit(RLIMIT_FSIZE, &usual);
        return program;
    }

    strings adding(std::string_view games, std::string depth = "16") {
        write_file(directory / "games.pgn", games);
        return {"-a", directory / "games.pgn", "-d", depth};
    }

    int run(const strings& arguments) { return start(arguments)->wait_for_exit(); }

    static void expect_failure(const std::unique_ptr<engine_process>& job, std::string_view said,
                               std::string_view logged) {
        EXPECT_EQ(job->wait_for_exit(), 1);
        EXPECT_THAT(job->errors(), HasSubstr(said));
        EXPECT_THAT(job->log("err.1"), HasSubstr(logged));
    }

    // The engine's answer to the commands, which must come from where `source` says.
    static std::string answer(engine_process& engine, const std::string& commands,
                              std::string_view source = FROM_THE_BOOK) {
        engine.skip_log("flow.1");
        engine.send(commands);
        const std::string move = engine.wait_for_move();
        engine.wait_for_log("flow.1", source);
        return move;
    }

    const std::string NEW_GAME = "new\nlevel 0 1 0\ntime 200\n";
};

TEST_F(Program, ImportsToTheDepthAndSortsWhenAsked) {
    strings both = adding(pgn("1. e4 e5 2. Nf3 Nc6 3. Bb5"), "2");
    both.push_back("-s");
    ASSERT_EQ(run(both), 0);
    EXPECT_EQ(only_line(), "e2e4 e7e5 g1f3 b8c6");
    EXPECT_EQ(header(), (index_header{5, 16, 0, 0}));

    ASSERT_EQ(run({"-s"}), 0);
    EXPECT_EQ(header(), (index_header{5, 16, 0, 5}));
    EXPECT_TRUE(std::ranges::is_sorted(entries(), {}, &idx_entry::key));
}

// The program builds the very book whose bytes the import tests pin down, and plays from it.
TEST_F(Program, PlaysFromTheAnnotatedBookUntilItEnds) {
    ASSERT_EQ(run(adding(annotated_pgn(), "2")), 0);
    const std::string index = idx(), nodes = dat();
    put_files("", "");
    ASSERT_TRUE(open() && import(annotated_pgn(), 2));
    EXPECT_TRUE(idx() == index && dat() == nodes);

    const auto started = start();
    engine_process& engine = *started;
    // After 1. d4 each side has one move that has not only lost.
    EXPECT_EQ(answer(engine, NEW_GAME + "force\nd2d4\ne7e6\ne2e4\nundo\nundo\ngo"), "e7e6");
    EXPECT_EQ(answer(engine, "e2e4"), "d7d5");
    answer(engine, "force\ngo", OUT_OF_BOOK);  // the depth ends here
    engine.send("quit");
    EXPECT_EQ(engine.wait_for_exit(), 0);
    EXPECT_TRUE(idx() == index && dat() == nodes);
}

TEST_F(Program, FailedJobsSaySoAndLoseNothing) {
    ASSERT_EQ(run(adding(random_pgn(1, 30, 10))), 0);
    const std::string index = idx(), nodes = dat();

    expect_failure(start({"-a", "missing.pgn"}), "import failed", "add_pgn_file() 01");
    expect_failure(start(adding(random_pgn(2, 30, 10)), nodes.size() + 1000), "import failed",
                   "create_dat_entry() 02");
    expect_failure(start({"-s"}, index.size() - 100), "sort failed", "main() 01");
    EXPECT_TRUE(idx() == index && dat() == nodes);
    EXPECT_FALSE(exists(directory / "idx.sorting"));

    put_files(index.substr(0, 9), nodes);
    const auto job = start({"-s"});
    EXPECT_EQ(job->wait_for_exit(), 255);
    EXPECT_THAT(job->errors(), HasSubstr("book cannot be opened"));
}

// Logs on a disk that is full from the start: the reason can only go to standard error.
TEST_F(Program, AFailedJobWhoseLogsFindNoRoomGivesTheReasonOnStandardError) {
    const scratch_directory logs;
    std::filesystem::create_symlink("/dev/full", logs / "err.1");
    const auto job = start({"-fe", logs.path(), "-a", "missing.pgn"});
    EXPECT_EQ(job->wait_for_exit(), 1);
    EXPECT_THAT(job->errors(), HasSubstr("\n====>The PGN import failed. \"err.1\" has no room for "
                                         "the reason:\n"));
    EXPECT_THAT(job->errors(),
                ContainsRegex("No such file or directory -- load_pgn_file.. 01\n.*add_pgn_file"));
}

TEST_F(Program, AKilledImportCanBeRunAgain) {
    ASSERT_EQ(run(adding(pgn("1. e4 e5"))), 0);
    const std::set<position_id> before = positions();

    // The many games at the end fill the pipe, so the job cannot finish before it is killed.
    std::string games = random_pgn(5, 270, 100);
    for (int game = 0; game < 6000; ++game) games += pgn("1. d4");
    const strings import = adding(games, "50");
    const auto job = start(import);
    job->wait_for_line("Sorting index");
    job->send_signal(SIGKILL);
    ASSERT_EQ(job->wait_for_exit(), -SIGKILL);
    const std::set<position_id> after_kill = positions();
    EXPECT_TRUE(std::ranges::includes(after_kill, before));
    EXPECT_GT(after_kill.size(), 25'000);

    ASSERT_EQ(run(import), 0);
    EXPECT_TRUE(std::ranges::includes(positions(), after_kill));
    EXPECT_GT(positions().size(), after_kill.size());
}

TEST_F(Program, PlaysFromTheBookAsTheGameGoes) {
    const std::string promotion = "a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8=Q Qxa8";
    ASSERT_EQ(run(adding(pgn("1. e4 e5 2. Nf3", "?") + pgn("1. d4 d5", "0-1") +
                         pgn(promotion, "0-1") + pgn("1. a4 b5 2. h4", "0-1"))),
              0);
    const auto started = start();
    engine_process& engine = *started;

    // White has lost with every other first move.
    EXPECT_EQ(answer(engine, "new\nforce\nd2d4\nload 27"), "e2e4");
    EXPECT_EQ(answer(engine, "xboard\n" + NEW_GAME + "go"), "e2e4");
    EXPECT_EQ(answer(engine, "e7e5"), "g1f3");
    EXPECT_EQ(answer(engine, "force\nundo\nundo\nundo\nd2d4\ngo"), "d7d5");
    answer(engine, "c2c4", OUT_OF_BOOK);
    EXPECT_EQ(answer(engine, "result 1-0 {test}\n" + NEW_GAME + "e2e4"), "e7e5");

    // An import beside the running engine, which gives the promotion its first win.
    ASSERT_EQ(run(adding(pgn(promotion, "1-0"))), 0);
    ASSERT_EQ(run({"-s"}), 0);
    ASSERT_EQ(run(adding(pgn("1. h3 h6", "0-1"))), 0);
    const std::string index = idx(), nodes = dat();
    const std::string before_promotion = "force\na2a4\nb7b5\na4b5\na7a6\nb5a6\nc8b7\na6b7\nb8c6\n";
    EXPECT_EQ(answer(engine, NEW_GAME + before_promotion + "go"), "b7a8q");
    EXPECT_EQ(answer(engine, "force\ngo"), "d8a8");
    EXPECT_EQ(answer(engine, NEW_GAME + "h2h3"), "h7h6");

    // The same position, set up man by man.
    std::string edit = "force\na2a3\nedit\n#\n";
    for (const std::string& line :
         words_of("Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph3 c "
                  "Ra8 Nb8 Bc8 Qd8 Ke8 Bf8 Ng8 Rh8 Pa7 Pb7 Pc7 Pd7 Pe7 Pf7 Pg7 Ph7 ."))
        edit += line + '\n';
    EXPECT_EQ(answer(engine, NEW_GAME + edit + "go"), "h7h6");

    engine.send("result 1-0 {test}\nquit");
    EXPECT_EQ(engine.wait_for_exit(), 0);
    EXPECT_TRUE(idx() == index && dat() == nodes);
}

TEST_F(Program, ChoosesByWeight) {
    std::string games = pgn("1. d4", "1/2-1/2");
    for (int game = 0; game < 3; ++game) games += pgn("1. e4");
    ASSERT_EQ(run(adding(games)), 0);
    const auto engine = start();
    engine->send("xboard");

    std::map<std::string, int> played;
    for (int game = 0; game < 254; ++game) {
        engine->send(NEW_GAME + "go");
        ++played[engine->wait_for_move()];
    }
    // 408 against 100, give or take five standard deviations.
    EXPECT_NEAR(played["e2e4"], 204, 32);
    EXPECT_NEAR(played["d2d4"], 50, 32);
}

}  // namespace
}  // namespace morvane
