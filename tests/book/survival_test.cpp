// The book under kills, full disks, other processes and damage.

#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "book/book_fixture.h"
#include "book/index_sort.h"
#include "book/pgn_import.h"

namespace {

// When the full disk holds the logs as well, they find no room either, while writes in place still
// succeed.
enum mishap { KILL, FULL_DISK, FULL_DISK_WITH_THE_LOGS };

// A job in a child process sets these after the fork, so the test's own copies stay at never.
mishap planned_mishap;
int writes_before_mishap = -1;  // negative for never
bool logs_find_no_room = false;

}  // namespace

// These take the place of the C library's in this test program, to stop a job at any of its writes.

extern "C" ssize_t pwrite(int file, const void* bytes, size_t count, off_t offset) {
    // A write at or past the end makes the file longer; one before it changes bytes in place.
    const bool appends = offset >= lseek(file, 0, SEEK_END);
    // The countdown stays at 0 once it gets there, so on a full disk the later writes fail too,
    // not just the first.
    if (writes_before_mishap != 0 || (planned_mishap == FULL_DISK_WITH_THE_LOGS && !appends)) {
        if (writes_before_mishap > 0) --writes_before_mishap;
        // The system call is made directly, since a call to pwrite would come back to this
        // function.
        return syscall(SYS_pwrite64, file, bytes, count, offset);
    }
    // Leaves a torn record behind: 27 bytes of a 56-byte node, 7 of a 16-byte index entry. A write
    // in place leaves nothing.
    if (appends) syscall(SYS_pwrite64, file, bytes, count / 2 - 1, offset);
    if (planned_mishap == KILL) raise(SIGKILL);
    logs_find_no_room = planned_mishap == FULL_DISK_WITH_THE_LOGS;
    // Set after the partial write, whose system call could change errno, because the caller
    // reports this value.
    errno = ENOSPC;
    return -1;
}

extern "C" ssize_t writev(int file, const iovec* parts, int count) {
    if (!logs_find_no_room) return syscall(SYS_writev, file, parts, count);
    errno = ENOSPC;
    return -1;
}

// Cutting a file makes room.
extern "C" int ftruncate(int file, off_t length) {
    // The old length must be read before the call below changes it. Lengthening a file leaves the
    // logs without room.
    if (length < lseek(file, 0, SEEK_END)) logs_find_no_room = false;
    return static_cast<int>(syscall(SYS_ftruncate, file, length));
}

namespace morvane {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

// KILLED lies outside 0 to 255, so no exit status can be taken for it.
constexpr int SUCCEEDED = 0, FAILED = 1, KILLED = -1;

class Survival : public Book {
protected:
    // Nodes: 0 the root, 1 e4, 2 e4 e5, 3 d4, 4 the root's continuation, 5 c4.
    void SetUp() override {
        Book::SetUp();
        // The unknown result keeps e7e5 on offer for Black; a win for White would leave it a move
        // that has only lost.
        ASSERT_TRUE(import(pgn("1. e4 e5", "?") + pgn("1. d4") + pgn("1. c4")));
        old_idx = idx();
        old_dat = dat();
        ASSERT_TRUE(open());
    }

    // Opens the book and does the job in a process of its own.
    pid_t start(const std::function<bool()>& job) {
        // Otherwise the child would inherit unwritten output and print it a second time.
        std::fflush(stdout);
        const pid_t child = fork();
        // The child opens the book for itself and leaves through _exit, which skips the exit
        // handlers and buffers it shares with the test program.
        if (child == 0) _exit(std::freopen("/dev/null", "w", stdout) && open() && job() ? 0 : 1);
        return child;
    }

    static int finish(pid_t child) {
        int status;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : KILLED;
    }

    std::function<bool()> import_job(std::string_view name, std::string_view games) {
        // The games are written here, before any fork, so they do not count among the job's
        // writes.
        write_file(directory / name, games);
        return [path = directory / name] { return add_pgn_file(path, 16); };
    }

    // Whatever the book offers must lead to a position that it holds.
    void expect_playable(const std::string& line = "") {
        follow(line);
        const strings moves = offered_moves();
        EXPECT_THAT(new_errors(), Not(HasSubstr("load_available_moves"))) << line;
        if (line.empty()) {
            EXPECT_THAT(moves, IsSupersetOf({"c2c4", "d2d4", "e2e4"}));
        }
        // Follows every offered move in turn, and ends on the lines where the book offers nothing
        // more.
        for (const std::string& move : moves) expect_playable(line + ' ' + move);
    }

    void interrupt_at_every_write(const std::function<bool()>& job) {
        const std::set<position_id> before = positions();
        for (const mishap kind : {KILL, FULL_DISK}) {
            // Each round lets one more write through, until the job gets by with the writes it is
            // allowed and succeeds.
            for (int writes = 0;; ++writes) {
                SCOPED_TRACE(testing::Message() << "mishap " << kind << " at write " << writes);
                put_files(old_idx, old_dat);
                ASSERT_TRUE(open());
                // start opens the book before it calls the job, so the countdown covers the job's
                // own writes and not the opening.
                const int outcome = finish(start([&] {
                    planned_mishap = kind;
                    writes_before_mishap = writes;
                    return job();
                }));
                // Success within the first four rounds falls through to the assertion and fails:
                // it would mean that the job hardly wrote, or that its writes did not pass through
                // pwrite above.
                if (outcome == SUCCEEDED && writes > 3) break;
                ASSERT_EQ(outcome, kind == KILL ? KILLED : FAILED);
                if (kind == FULL_DISK) {
                    EXPECT_THAT(new_errors(), HasSubstr("perror(): No space left on device"));
                }

                expect_playable();  // for an engine that has had the book open all along
                ASSERT_TRUE(open());
                expect_playable();
                EXPECT_TRUE(std::ranges::includes(positions(), before));

                ASSERT_TRUE(import(pgn("1. b3 b6", "?") + MORE_GAMES) && sort(100));
                // The count must be exact whether the stopped job left none, some or all of its
                // positions: b3 and b3 b6 are the 2, and nothing may be held twice.
                EXPECT_EQ(positions().size(), before.size() + 2 + MORE_POSITIONS);
                follow("");
                // c4, d4 and e4 from the old book, Nf3 and g3 from the added games, and b3.
                EXPECT_EQ(offered_moves().size(), 6);
                expect_playable();
                EXPECT_FALSE(exists(directory / "idx.sorting"));
            }
        }
    }

    const std::string MORE_GAMES = pgn("1. e4 c5 2. Nf3", "?") + pgn("1. e4 e6", "?") +
                                   pgn("1. Nf3 c5 2. e4", "?") + pgn("1. g3", "?");
    // One for each new line: e4 c5, e4 c5 Nf3, e4 e6, Nf3, Nf3 c5, Nf3 c5 e4 and g3. The two
    // orders of e4, c5 and Nf3 count separately.
    static constexpr int MORE_POSITIONS = 7;
    std::string old_idx, old_dat;
};

TEST_F(Survival, ImportStoppedAtAnyWrite) {
    interrupt_at_every_write(import_job("more.pgn", MORE_GAMES));
}

TEST_F(Survival, SortStoppedAtAnyWrite) {
    // The book has five entries, so a limit of 2 makes the sort go through runs and merges.
    interrupt_at_every_write([] { return merge_do(2); });
}

// The entry that gives the reason is written when the import has taken back what it added.
TEST_F(Survival, AFullDiskIsNamedAlsoWhenTheLogsAreOnIt) {
    const std::set<position_id> before = positions();
    planned_mishap = FULL_DISK_WITH_THE_LOGS;
    writes_before_mishap = 0;
    EXPECT_FALSE(import(MORE_GAMES));
    // This mishap was planned in the test's own process, so it must be called off before the
    // imports below.
    writes_before_mishap = -1;
    // Only cutting a file clears the flag, so this shows that the import took its additions back
    // by shortening a file.
    EXPECT_FALSE(logs_find_no_room);
    EXPECT_THAT(new_errors(), ContainsRegex("perror\\(\\): No space left on device -- "
                                            "create_dat_entry.. 02\n.*add_pgn_file.. 02"));

    ASSERT_TRUE(open());
    EXPECT_TRUE(positions() == before);
    ASSERT_TRUE(import(MORE_GAMES));
    EXPECT_EQ(positions().size(), before.size() + MORE_POSITIONS);
}

TEST_F(Survival, CreationStoppedAtTheRootNode) {
    // 27 bytes are what the pwrite above leaves of a 56-byte node. With an empty index and no
    // whole node, opening starts the book anew.
    put_files("", old_dat.substr(0, 27));
    ASSERT_TRUE(open());
    EXPECT_EQ(header(), (index_header{1, 16, 0, 0}));
    EXPECT_EQ(idx().size(), 32);
    // A whole root node again, 12 + 44 = 56 bytes, with no moves and no link yet.
    EXPECT_EQ(dat(), old_dat.substr(0, 12) + std::string(44, '\0'));
}

TEST_F(Survival, AnEngineSeesLaterJobsAndWritesNothingOverThem) {
    follow("e2e4");
    EXPECT_THAT(offered_moves(), ElementsAre("e7e5"));
    ASSERT_EQ(finish(start([] { return merge_do(); })), SUCCEEDED);
    ASSERT_EQ(finish(start(import_job("more.pgn", MORE_GAMES))), SUCCEEDED);
    const std::string index = idx();

    follow("e2e4");
    EXPECT_THAT(offered_moves(), ElementsAre("c7c5", "e7e5", "e7e6"));
    // Neither the result nor closing may write back what this process knew before the other two
    // jobs ran.
    opening_request(OPN_RECEIVE_RESULT, 1);
    close_opening();
    EXPECT_EQ(idx(), index);
}

TEST_F(Survival, JobsThatStartTogetherTakeTurns) {
    std::vector<std::function<bool()>> jobs = {[] { return merge_do(50); }};
    put_files("", "");
    ASSERT_TRUE(open());
    for (const unsigned seed : {1, 2, 3, 4}) {
        const std::string games = random_pgn(seed, 100, 10);
        jobs.push_back(import_job(std::to_string(seed), games));
        // The same games go in one after another here, to learn which positions the jobs together
        // must reach.
        ASSERT_TRUE(import(games));
    }
    const std::set<position_id> expected = positions();

    put_files("", "");
    std::vector<pid_t> children;
    // All jobs start before the first is waited for, and on empty files, so they also meet while
    // the book is being created.
    for (const auto& job : jobs) children.push_back(start(job));
    for (const pid_t child : children) EXPECT_EQ(finish(child), SUCCEEDED);
    // Positions are compared and not bytes, since the order in which the jobs get their turns
    // decides the node numbers.
    EXPECT_TRUE(positions() == expected);
}

std::string patched(std::string bytes, std::size_t offset, std::uint32_t value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

TEST_F(Survival, ABookWithoutItsRootIsRefusedAndLeftAlone) {
    // An empty index beside whole nodes is refused, unlike one beside a torn root. The cuts at 9
    // and 20 fall inside the 16-byte header and inside the root's entry; 55 is one byte short of
    // the root node.
    const std::pair<std::string, std::string> CASES[] = {
        {"", old_dat},
        {old_idx.substr(0, 9), old_dat},
        {old_idx.substr(0, 20), old_dat},
        {old_idx, old_dat.substr(0, 55)},
        {patched(old_idx, 4, 0), old_dat},    // the entries' offset
        {patched(old_idx, 12, 99), old_dat},  // more sorted than there are
        {patched(old_idx, 16, 1), old_dat},   // the root at another node
    };
    for (const auto& [index, nodes] : CASES) {
        put_files(index, nodes);
        EXPECT_FALSE(open());
        EXPECT_THAT(new_errors(), ContainsRegex("open_files.. 03.*init_opening.. 01"));
        EXPECT_TRUE(idx() == index && dat() == nodes);
    }
    EXPECT_FALSE(init_opening(directory / "none", directory.path()));
    EXPECT_FALSE(init_opening(directory.path(), directory / "none"));
    EXPECT_THAT(new_errors(), ContainsRegex("open_files.. 01a.*open_files.. 01b"));
}

TEST_F(Survival, DamageIsReportedAndNotAddedTo) {
    // LINK is where a node keeps the number of the node that continues it, and CONTINUATION is
    // where node 4 begins.
    constexpr std::size_t LINK = 49, CONTINUATION = 4 * 56;
    // Node 4 now continues in itself. The move put in the seven bytes before its link holds zero
    // bytes, hence the explicit length.
    std::string loop = patched(old_dat, CONTINUATION + LINK, 4);
    loop.replace(CONTINUATION + 42, 7, std::string("a2a3\0\0!", 7));
    const struct {
        std::string index, nodes;
        const char *when_playing, *when_importing;
    } CASES[] = {
        {old_idx.substr(0, 70), old_dat, "find_position.. 04.*moves.. 06", "find_position.. 04"},
        {patched(old_idx, 0, ~0u), old_dat, "find_position.. 04", "find_position.. 04"},
        {old_idx, old_dat.substr(0, 300), "moves.. 07", "read_dat_entry.. 01"},
        {patched(old_idx, 32, ~0u), old_dat, "moves.. 07", "read_dat_entry.. 01"},
        {patched(old_idx, 32, 3), old_dat, "moves.. 07", "walk_next_node.. 22"},
        {patched(old_idx, 40, 0), old_dat, "moves.. 07", "walk_next_node.. 22"},
        {old_idx, patched(old_dat, LINK, 1000), "moves.. 03", "in_position.. 01.*node.. 01"},
        {old_idx, patched(old_dat, LINK, 1), "moves.. 03", "in_position.. 01"},
        {old_idx, patched(old_dat, LINK, 0), "moves.. 03", "in_position.. 01"},
        {old_idx, loop, "moves.. 03", "in_position.. 01"},
    };
    // Byte 70 lies inside the fourth entry (16 + 3 x 16 = 64), and byte 300 inside node 5, which
    // begins at 280. Bytes 32 and 40 are the node number and the key of the second entry.
    for (const auto& [index, nodes, when_playing, when_importing] : CASES) {
        put_files(index, nodes);
        ASSERT_TRUE(open());
        follow("");
        EXPECT_THAT(offered_moves(), IsEmpty());
        EXPECT_THAT(new_errors(), ContainsRegex(when_playing + std::string(".*request.. 12")));
        EXPECT_FALSE(import(MORE_GAMES));
        EXPECT_THAT(new_errors(), ContainsRegex(when_importing + std::string(".*pgn_file.. 02")));
        // Checked after both playing and importing, so neither may have touched the damaged files.
        EXPECT_TRUE(idx() == index && dat() == nodes);
    }

    put_files(old_idx.substr(0, 70), old_dat);
    ASSERT_TRUE(open());
    // A sort must refuse the cut index as well, rather than write a shorter one in its place.
    EXPECT_FALSE(sort(100));
    EXPECT_THAT(new_errors(), ContainsRegex("merge_sort.. 04.*merge_do.. 01"));
    EXPECT_EQ(idx(), old_idx.substr(0, 70));
}

}  // namespace
}  // namespace morvane
