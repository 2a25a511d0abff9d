// morvane-bench: counts and measurements for whoever works on the engine.

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "bench/fixed_depth.h"
#include "bench/perft.h"
#include "bench/positions.h"
#include "board/fen.h"
#include "board/geometry.h"
#include "eval/evaluate.h"
#include "eval/phase_tables.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace morvane {
namespace {

using arguments = std::span<const char* const>;

// Exits instead of returning, so code after a failed test may rely on what was tested: set_up can
// dereference the record straight after its check.
[[noreturn]] void fail(const char* problem, const char* subject) {
    std::fprintf(stderr, "morvane-bench: %s: %s\n", problem, subject);
    std::exit(EXIT_FAILURE);
}

// Loads a FEN into pos, the one position that the commands work on, and ends the program if the
// text does not parse or the position is refused.
void set_up(const char* fen) {
    const std::optional<test_position> record = parse_fen(fen);
    if (!record) fail("not a FEN (placement, side, castling, en passant)", fen);
    if (!setup_valid_position(*record, pos)) fail("not a legal position", fen);
}

// The whole text must be a number: "7x" fails because parsing stops before the end, and an empty
// text fails as well. The message prints text.data() as a C string, so the view must end at a
// terminating null, as views of program arguments do.
int read_depth(std::string_view text, int least, int most) {
    int depth = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), depth);
    if (error != std::errc() || end != text.end() || depth < least || depth > most)
        fail(formatted("the depth must be from %d to %d", least, most).c_str(), text.data());
    return depth;
}

void run_perft(arguments given) {
    set_up(given[0]);
    // The upper limit follows from perft's rule that crntply + depth must not pass LAST_PLY.
    const int depth = read_depth(given[1], 0, LAST_PLY - ROOT_PLY);
    const std::int64_t start = clock_ms();
    const std::uint64_t leaves = perft(pos, depth);
    std::printf("depth %d ms %" PRId64 " leaves %" PRIu64 "\n", depth, clock_ms() - start, leaves);
}

void run_eval(arguments given) {
    set_up(given[0]);
    recompute_phase_tables(pos);
    std::printf("score for the side to move %d\n", evaluate(-MATE, MATE, pos));
}

// The time is that of the iterations alone, without emptying the tables between positions.
void run_search(arguments given) {
    constexpr int HASH_MEGABYTES = 32;
    const int depth = read_depth(given[0], FIRST_ITERATION, LAST_ITERATION);
    // The result is dereferenced untested, so HASH_MEGABYTES must stay a size that table_sizes_for
    // accepts.
    const plain_tables tables(*table_sizes_for(HASH_MEGABYTES));
    log_dir = NULL_DEVICE;  // no file can be made below it, so nothing is logged

    std::uint64_t nodes = 0;
    std::int64_t milliseconds = 0;
    // given[0] is the depth. A second argument replaces the built-in positions with that single
    // FEN.
    for (const char* fen : given.size() > 1 ? given.subspan(1) : arguments(BENCH_POSITIONS)) {
        set_up(fen);
        // Clears what the last position left in the search tables, which would otherwise change
        // this one's node count.
        start_afresh(pos);
        const std::int64_t start = clock_ms();
        const search_outcome outcome = search_to_depth(pos, depth);
        milliseconds += clock_ms() - start;
        nodes += outcome.nodes;
        std::printf("best %-5s score %6d nodes %10" PRIu64 "  %s\n",
                    move_to_coord(outcome.move).c_str(), outcome.score, outcome.nodes, fen);
    }
    // A run shorter than a millisecond counts as one, which avoids a division by zero. For
    // example, 5000000 nodes in 2500 ms give 2000000 nps.
    std::printf("nodes %" PRIu64 " nps %" PRIu64 "\n", nodes,
                nodes * 1000 / std::max<std::int64_t>(milliseconds, 1));
}

struct command {
    std::string_view name;
    const char* usage;
    std::size_t least_arguments, most_arguments;
    void (*run)(arguments);
};

constexpr command COMMANDS[] = {
    {"perft", "\"<FEN>\" <depth>", 2, 2, run_perft},
    {"eval", "\"<FEN>\"", 1, 1, run_eval},
    {"search", "<depth> [\"<FEN>\"]", 1, 2, run_search},
};

// The tables are initialised before any command runs. An unknown name and a wrong number of
// arguments both end at the usage lines and a failure status.
int run(arguments given) {
    init_tables();
    init_evaluation();
    for (const command& candidate : COMMANDS) {
        // The emptiness test must come first, since given[0] does not exist without arguments.
        if (given.empty() || given[0] != candidate.name) continue;
        const arguments rest = given.subspan(1);
        if (rest.size() < candidate.least_arguments || rest.size() > candidate.most_arguments)
            break;
        candidate.run(rest);
        return EXIT_SUCCESS;
    }
    for (const command& known : COMMANDS)
        std::fprintf(stderr, "usage: morvane-bench %s %s\n", known.name.data(), known.usage);
    return EXIT_FAILURE;
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) { return morvane::run({argv + 1, argv + argc}); }
