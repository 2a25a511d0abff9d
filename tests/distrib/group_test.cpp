// Real groups of the real program.

#include <gmock/gmock.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "distrib/mail_slots.h"
#include "distrib/processes.h"
#include "distrib/registry.h"
#include "distrib/shared_tables.h"
#include "platform/clock.h"
#include "platform/named_memory.h"
#include "support/engine_process.h"
#include "support/positions.h"
#include "support/sanitizers.h"

namespace morvane {
namespace {

using testing::HasSubstr;
using testing::Not;

// The text is searched for as it stands and goes through no formatting, so both percent signs are
// expected in the log.
constexpr std::string_view STARTED = "==%%> Distribution: ClientThd - Started.\n";

// Looks before it first sleeps, so a condition that already holds costs no delay. After 90 seconds
// it throws, which fails the test instead of letting it hang.
void wait_for(const std::function<bool()>& has_happened) {
    for (const std::int64_t start = clock_ms(); !has_happened(); sleep_ms(2))
        if (clock_ms() - start > 90000) throw std::runtime_error("waited in vain");
}

// With a blank, which must survive the way to the searchers. Each test has a group of its own: the
// tables that a test maps in this process stay until the process ends.
std::string magic() {
    const int test = testing::UnitTest::GetInstance()->current_test_info()->line();
    return "Test " + std::to_string(getpid()) + '-' + std::to_string(test);
}

// With a par number of 0 no searcher is launched: the process becomes the master if nobody holds
// the magic, and otherwise joins the group that does as a searcher. The default of 6 megabytes is
// what the packet tests below compare table sizes with.
engine_launch member(int par_number, const std::string& display = "", int megabytes = 6) {
    return {.arguments = {"-ht", std::to_string(megabytes), "-par", magic(),
                          std::to_string(par_number)},
            .environment = {"DISPLAY=" + display, "MORVANE_WONT_RESIGN=1"}};
}

std::string searcher_file(int searcher, const char* name) {
    return "ThdSearcher-" + std::to_string(searcher) + '/' + name;
}

// A master whose searchers are ready for jobs, and a look into its shared memory.
struct group : engine_process {
    // The division rounds down, so 4 and 5 both mean two searchers and 0 means none. The shared
    // memory is opened last, since the processes of the group have to create it first.
    explicit group(int par_number, const std::string& display = "", int megabytes = 6)
        : engine_process(member(par_number, display, megabytes)) {
        catch_up();
        for (int searcher = 1; searcher <= par_number / 2; ++searcher)
            wait_for_log(searcher_file(searcher, "stdout.1"), STARTED);
        registry = named_memory::open("MorvaneShareData" + magic(), sizeof(process_registry));
        splits = named_memory::open("MorvaneDistribute" + magic(), sizeof(split_point));
    }

    // Slot 0 holds the master, and searchers follow from 1. A slot reads 0 once its searcher has
    // left in order, so a process id that is needed after that must be copied beforehand.
    process_id in_slot(int slot) const { return registry->as<process_registry>()[0].pid[slot]; }
    // The first split point also holds what concerns the whole group, such as the lock and the
    // count of distributed moves. The reference is writable, because one test takes the lock
    // through it.
    split_point& record() const { return splits->as<split_point>()[0]; }

    void think_about(std::string_view fen) { send("force\nload \"FEN:" + std::string(fen) + '"'); }

    // Returns as soon as the shared count leaves zero, so that whatever a test does next meets the
    // group in the middle of its work.
    void wait_for_jobs() const {
        wait_for([&] { return record().dist_moves > 0; });
    }

    // Ends whatever is going on, and has it answer 1.e4 from the start position.
    void expect_a_legal_reply() {
        // In the xboard protocol "new" gives the engine Black and ends force mode, so e2e4 makes
        // it think. "level 0 1 0" is one minute for the game, and "time 300" counts hundredths,
        // which leaves three seconds on the clock.
        send("force\nxboard\nnew\neasy\nlevel 0 1 0\ntime 300\notim 300\ne2e4");
        play(set_up("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"), wait_for_move());
    }

    // These mappings belong to the test process, so both can still be read after the master has
    // ended, even when it was killed.
    std::unique_ptr<named_memory> registry, splits;
};

TEST(ProcessGroup, SearchersRegisterTakeJobsAndQuit) {
    group master(4);
    // Copied while the searchers are alive, because their slots are zero by the time the ids are
    // checked.
    const process_id searchers[] = {master.in_slot(1), master.in_slot(2)};
    EXPECT_EQ(master.in_slot(0), master.pid());
    master.think_about(BUSY_FEN);
    master.wait_for_log(searcher_file(1, "stdout-cl.txt"), "Fetching rep3table...\n");
    master.wait_for_log(searcher_file(2, "stdout-cl.txt"), ", rnps=");
    // The digit class leaves out zero, so a line that reports no distributed moves does not
    // satisfy the wait.
    wait_for([&] {
        return testing::Value(master.log("stdout.1"), testing::ContainsRegex(" dist-moves=[1-9]"));
    });

    // Their jobs are withdrawn first, which leaves their stop flags up.
    master.send("force");
    master.catch_up();
    master.send("quit");
    EXPECT_EQ(master.wait_for_exit(), 0);
    for (const int searcher : {1, 2}) {
        // Checked once and without waiting: the searchers must be gone by the time the master has
        // exited.
        EXPECT_TRUE(process_has_ended(searchers[searcher - 1]));
        EXPECT_EQ(master.in_slot(searcher), 0) << "did not leave in order";
        EXPECT_EQ(master.log(searcher_file(searcher, "stderr-cl.txt")), "");
    }
    // A searcher that left while holding the lock would leave a value here that blocks the next
    // one to want it.
    EXPECT_EQ(master.record().split_lock, SPIN_LOCK_FREE);
    EXPECT_THAT(master.log("err.1"), Not(HasSubstr("==%")));
}

TEST(ProcessGroup, FindsTheSameMatesAsOneProcess) {
    // A sanitized build searches only the first, in whose last iterations the searchers still take
    // some seven hundred jobs each; the other two would add thirty-five seconds of processor time.
    constexpr const char* MATES[] = {
        "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - -",
        "8/8/5k2/R7/8/8/8/1R4K1 w - -",
        "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -",
    };
    // Returns the score line of iteration 8 for the chosen positions, searched by a fresh group
    // with this par number. One group serves them in turn, so each round must look past the log of
    // the round before.
    const auto verdicts = [&](int par_number) {
        group master(par_number);
        std::vector<std::string> found;
        for (const char* fen : cases_per_build(MATES, 1)) {
            master.skip_log("stdout.1");
            // The size before the search marks where this position's output begins. Without it the
            // find below would stop at iteration 8 of an earlier position.
            const std::size_t start = master.log("stdout.1").size();
            master.think_about(fen);
            master.wait_for_log("stdout.1", "Iteration info ( 8)");
            master.send("force");
            master.catch_up();
            const std::string log = master.log("stdout.1");
            // The inner find gives the place of the iteration header, the outer one the first
            // score after it. If either is absent the result is npos, and substr throws instead of
            // returning a wrong verdict.
            const std::size_t score = log.find("Score : ", log.find("Iteration info ( 8)", start));
            found.push_back(log.substr(score, log.find('\n', score) - score));
        }
        return found;
    };
    const std::vector<std::string> alone = verdicts(0);
    // Pins the scores themselves, since the comparison that follows would also accept two runs
    // that agree on a wrong result.
    EXPECT_THAT(alone, testing::Each(HasSubstr("319")));
    EXPECT_EQ(verdicts(4), alone);
}

// A hash table of the group as the test sees it, with the marks of its written blocks.
template <class Entry>
struct shared_hash {
    // One mapping holds both parts: the entries from offset 0 and the mark words from
    // layout.marks_at. The layout is computed from the entry count and size, so these must match
    // what the master used.
    shared_hash(const std::string& name, std::size_t entries)
        : layout(hash_mapping_for(entries, sizeof(Entry))),
          memory(named_memory::open(name + magic(), layout.bytes)),
          table(reinterpret_cast<const Entry*>(memory->as<std::byte>().data()), entries),
          marks(std::span(reinterpret_cast<std::uint64_t*>(memory->as<std::byte>().data() +
                                                           layout.marks_at),
                          written_blocks::words_for(entries)),
                entries) {}

    // An empty entry is a value-initialised one, and the comparison covers its whole
    // representation, so one differing byte is enough to count as written.
    bool is_written(std::size_t entry) const {
        constexpr Entry EMPTY{};
        return std::memcmp(&table[entry], &EMPTY, sizeof(Entry)) != 0;
    }

    // Read in this order, a write of another process that is under way is no false alarm.
    std::size_t written_without_mark() const {
        std::size_t found = 0;
        // The entry is read before its mark. The other way round, a process could set the mark and
        // write the entry between the two reads, and the entry would be counted although its block
        // is marked.
        for (std::size_t entry = 0; entry < table.size(); ++entry)
            found += is_written(entry) && !marks.is_marked(entry);
        return found;
    }

    std::size_t count(const std::function<bool(std::size_t)>& holds) const {
        std::size_t found = 0;
        for (std::size_t entry = 0; entry < table.size(); ++entry) found += holds(entry);
        return found;
    }

    // The order of these members matters: they are initialised as declared, the memory needs the
    // size from the layout, and the table and the marks point into the memory.
    hash_mapping layout;
    std::unique_ptr<named_memory> memory;
    std::span<const Entry> table;
    written_blocks marks;
};

// Whatever process writes an empty entry marks its block in the shared memory, so that the master's
// clears, which visit the marked blocks alone, leave the whole of both tables empty.
TEST(ProcessGroup, EveryProcessMarksWhatItWritesSoThatClearsEmptyTheWholeTables) {
    constexpr int MEGABYTES = 64;  // so that the search leaves many blocks alone
    group master(4, "", MEGABYTES);
    const table_sizes sizes = *table_sizes_for(MEGABYTES);
    const shared_hash<ht_entry> ht_view("MorvaneHashTable", sizes.ht_size);
    const shared_hash<pht_entry> pht_view("MorvanePawnHashTable", sizes.pht_size);
    master.think_about(BUSY_FEN);
    master.wait_for_jobs();
    master.wait_for_log("stdout.1", "Iteration info ( 6)");
    // The search is ended before anything is counted, so that the checks look at tables that have
    // come to rest.
    master.send("force");
    master.catch_up();

    // Both tables must have at least one marked run, or the checks for unmarked writes would hold
    // on tables that nobody had touched.
    for (const auto* view : {&ht_view.marks, &pht_view.marks}) {
        std::size_t marked = 0;
        view->for_each_run([&](std::size_t, std::size_t) { ++marked; });
        EXPECT_GT(marked, 0U);
    }
    // Some entry must lie in an unmarked block. Otherwise the clear would visit the whole table,
    // and its skipping of blocks would go untested.
    EXPECT_GT(ht_view.count([&](std::size_t entry) { return !ht_view.marks.is_marked(entry); }),
              0U);
    // An entry counted here would survive the next clear, because its block would not be visited.
    EXPECT_EQ(ht_view.written_without_mark(), 0U);
    EXPECT_EQ(pht_view.written_without_mark(), 0U);

    master.send("new");
    master.catch_up();
    // After the clear no run of marks may remain; one that does is reported by its first position.
    for (const auto* view : {&ht_view.marks, &pht_view.marks})
        view->for_each_run([](std::size_t first, std::size_t) { ADD_FAILURE() << first; });
    EXPECT_EQ(ht_view.count([&](std::size_t entry) { return ht_view.is_written(entry); }), 0U);
    EXPECT_EQ(pht_view.count([&](std::size_t entry) { return pht_view.is_written(entry); }), 0U);
}

TEST(ProcessGroup, PlaysOnWhenSearchersAreKilledEvenWithTheLock) {
    group master(4);
    master.think_about(BUSY_FEN);
    master.wait_for_jobs();
    // SIGKILL cannot be caught, so the searcher has no chance to leave its slot or hand back its
    // job.
    kill(master.in_slot(1), SIGKILL);

    // The lock is taken in the name of the other one, which dies while the master waits for it.
    while (!try_spin_lock(master.record().split_lock, -master.in_slot(2))) continue;
    // The lock holds the negated process id of its owner. From here on it names a dead process,
    // and the master can go on only by noticing that and taking the lock over.
    kill(master.in_slot(2), SIGKILL);
    master.expect_a_legal_reply();
}

TEST(ProcessGroup, LeavesNothingBehindWhenTheMasterIsKilled) {
    group master(2);
    // It has the same magic and so joins the group. The master launched one searcher for slot 1,
    // which makes slot 2 the outsider's.
    engine_process outsider(member(0));
    outsider.wait_for_log("stdout.1", STARTED);
    EXPECT_THAT(outsider.log("stdout.1"), HasSubstr("==%%> Distribution: Client Process.\n"));
    EXPECT_EQ(master.in_slot(2), outsider.pid());
    master.think_about(BUSY_FEN);
    master.wait_for_jobs();

    master.send_signal(SIGKILL);
    master.wait_for_exit();
    // On Linux this file lists the Unix sockets by name. Both hash tables have names that end in
    // "Table" and the magic, so one pattern covers the two.
    EXPECT_THAT(read_file("/proc/net/unix"), Not(HasSubstr("Table" + magic() + '\n')));
    // With the same magic as the killed master, it must become a master itself and not a searcher,
    // which slot 0 shows.
    group successor(0);
    EXPECT_EQ(successor.in_slot(0), successor.pid());
    outsider.wait_for_exit();
    // This searcher is a child of the killed master and not of the test, so its end can be polled
    // for but not waited on.
    wait_for([&] { return process_has_ended(master.in_slot(1)); });
}

TEST(ProcessGroup, MasterLogsBadPacketsAndGoesOnAnswering) {
    group master(0);
    const mailslot_writer slot("MorvaneServerServer" + magic());
    // Sends the raw bytes of any object as one message, which allows sizes and types that a proper
    // client would not send.
    const auto post = [&](const auto& message) {
        slot.write(std::as_bytes(std::span(&message, 1)));
    };
    post(std::array<char, 25>{1});
    master.wait_for_log("err.1", "ServerThd - Message size is incorrect.\n");
    post(packet{PACKET_REPLY, 7, {}});
    master.wait_for_log("err.1", "ServerThd - Message type is incorrect.\n");
    // No mail slot exists yet for client 7, so the master cannot answer. The same packet is sent
    // again below once the slot is there, and then it gets its reply.
    post(packet{PACKET_HELLO, 7, {}});
    master.wait_for_log("err.1", "CreateClientMailSlot(MorvaneClientServer) failed.\n");

    CMailSlotServer own("MorvaneClientServer7" + magic());
    post(packet{PACKET_HELLO, 7, {}});
    packet reply{};
    EXPECT_EQ(own.ReadMailSlot(reply), sizeof reply);
    EXPECT_EQ(reply.type, PACKET_REPLY);
    EXPECT_EQ(reply.client_id, 7u);
    EXPECT_EQ(reply.sizes.ht_size, table_sizes_for(6)->ht_size);
}

TEST(ProcessGroup, SearcherFailsOnAWrongReplyOnMissingTablesAndWithoutAMasterToFollow) {
    // This slot must exist before a searcher starts: finding it taken is what makes a process with
    // par number 0 act as a searcher.
    CMailSlotServer false_master("MorvaneServerServer" + magic());
    const struct {
        packet_type reply;
        bool tables_exist;  // with nobody in the registry
        const char* complaint;
    } cases[] = {
        {PACKET_HELLO, false, "Incorrect message type.\n"},
        {PACKET_REPLY, false, "calloc failed during hashtables"},
        {PACKET_REPLY, true, "RegisterProcess: Unable to register client thread.\n"},
    };
    // The case with tables has to come last, because the tables then stay mapped in this process
    // and would be there for any case after it.
    for (const auto& [reply, tables_exist, complaint] : cases) {
        if (tables_exist) {
            ASSERT_TRUE(map_shared_tables(CREATE_MAPPINGS, *table_sizes_for(6), magic()));
        }
        engine_process searcher(member(0));
        // The hello carries the client id, which is part of the name of the slot where the
        // searcher awaits its answer.
        packet hello{};
        false_master.ReadMailSlot(hello);
        CMailSlotClient("MorvaneClientServer" + std::to_string(hello.client_id) + magic())
            .WriteMailSlot({reply, hello.client_id, *table_sizes_for(6)});
        EXPECT_EQ(searcher.wait_for_exit(), 1) << complaint;
        EXPECT_THAT(searcher.log("err.1"), HasSubstr(complaint));
    }
}

TEST(ProcessGroup, AFailedLaunchEndsTheMasterAndTheEarlierSearchers) {
    const scratch_directory directory;
    // A plain file stands where the second searcher's directory should go, so the launch fails
    // when the first searcher has already been started.
    write_file(directory / "ThdSearcher-2", "in the way");
    engine_launch launch = member(4);
    launch.directory = directory.path();
    engine_process master(launch);
    EXPECT_EQ(master.wait_for_exit(), 1);
    EXPECT_THAT(master.log("err.1"), HasSubstr("LaunchClients: CreateDirectory() failed.\n"));
    EXPECT_THAT(master.log(searcher_file(1, "stdin.1")), HasSubstr("quit"));
}

TEST(ProcessGroup, AnEngineWithoutParPassesOverMagicsThatAreTaken) {
    // Those of the next half second, in which it should come to choose.
    std::vector<mailslot_reader> taken;
    // Takes 500 names, one for each millisecond from now on. The mask keeps the low 31 bits, so
    // 0x80000005 becomes 5 and the number is never negative.
    for (std::int64_t now = clock_ms(), number = now; number < now + 500; ++number)
        taken.emplace_back("MorvaneServerServerMagic-" + std::to_string(number & 0x7fffffff));
    engine_process engine;
    engine.wait_for_log("stdout.1", "==%%> Distribution: Server Process.\n");
}

TEST(ProcessGroup, RelativeDirectoriesMeanTheMastersPlaces) {
    const scratch_directory directory;
    create_directory(directory / "my logs");
    engine_launch launch = member(2);
    launch.arguments.insert(launch.arguments.begin(), {"-fe", "my logs\\"});
    launch.directory = directory.path();
    // The awaited line is one that searchers write, so the searcher too has resolved the relative
    // directory from the master's place and not from its own.
    engine_process(launch).wait_for_log("my logs/stdout.1", STARTED);

    const std::string here = std::filesystem::current_path();
    // Either separator splits the list and is kept. "/b" is absolute and stays as it is, while
    // "../c" is prefixed without being simplified.
    EXPECT_EQ(path_list_for_searcher("a;/b,../c"), here + "/a;/b," + here + "/../c");
}

#ifdef MORVANE_HAS_X11

TEST(ProcessGroup, AShownWindowDisplaysLinesAndOnlyClosingItEndsThatSearcher) {
    // The server keeps its screen in a file, and names its display when it is ready.
    const scratch_directory screen;
    auto server = child_process::launch(
        {"/usr/bin/Xvfb",
         screen.path(),
         {"-displayfd", "1", "-screen", "0", "1400x700x24", "-fbdir", ".", "-terminate"},
         {}});
    ASSERT_TRUE(server);
    std::string display = ":";
    for (char next; read(server->output().get(), &next, 1) == 1 && next != '\n';) display += next;

    // Of the first window's text, in the lines from the given one on.
    const auto has_ink_from = [&](int line) {
        // A pixel of depth 24 takes four bytes, so a row has 5600.
        constexpr int ROW_BYTES = 1400 * 4, SMALLEST_LINE = 9;
        const std::string file = read_file(screen / "Xvfb_screen0");
        // The file starts with a header, so the picture is taken from the end: 700 rows of 5600
        // bytes, 3920000 in all.
        const std::string_view pixels =
            std::string_view(file).substr(file.size() - 700 * ROW_BYTES);
        for (int y = 30 + line * SMALLEST_LINE; y < 300; ++y) {
            const std::string_view row = pixels.substr(y * ROW_BYTES + 80 * 4, 1100 * 4);
            // The row must begin white and contain three zero bytes in succession, as a black
            // pixel has. A screen that is still black fails the first condition.
            if (row.starts_with("\xff") && row.find(std::string(3, '\0')) != row.npos) return true;
        }
        return false;
    };

    group master(5, display);
    wait_for([&] { return has_ink_from(5); });

    const process_id first = master.in_slot(1), second = master.in_slot(2);
    const std::string close =
        "DISPLAY=" + display + " xdotool search --name 'searcher 1' windowclose";
    ASSERT_EQ(std::system(close.c_str()), 0);
    // The wait uses the saved id, since the slot is cleared when the searcher leaves.
    wait_for([&] { return process_has_ended(first); });
    EXPECT_EQ(master.in_slot(1), 0);
    master.expect_a_legal_reply();
    EXPECT_FALSE(process_has_ended(second));

    // A window that has lost its display has not been closed.
    const std::string second_output = searcher_file(2, "stdout-cl.txt");
    master.skip_log(second_output);
    server.reset();
    // Two lines are awaited, because the first may still stem from work done before the display
    // went away.
    for (int line = 0; line < 2; ++line) master.wait_for_log(second_output, ", rnps=");
    EXPECT_EQ(master.in_slot(2), second);
}

#endif

}  // namespace
}  // namespace morvane
