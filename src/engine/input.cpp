#include "engine/input.h"

#include <optional>
#include <string>

#include "engine/handover.h"
#include "engine/parser.h"
#include "engine/shutdown.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "platform/standard_input.h"
#include "platform/threads.h"

namespace morvane {
namespace {

constexpr std::size_t LONGEST_LINE = 97;
constexpr int SEARCHER_PAUSE_MS = 500;

// While nothing is there to read, between lines or within one, so that the main thread can tell
// whether more has come than it has been given.
void wait_for_input() {
    begin_waiting_for_input(standard_input_is_ready);
    wait_for_standard_input();
    end_waiting_for_input();
}

// Without its line end, and without whatever goes beyond the longest line. Half a line whose rest
// has not come is no command yet, so the main thread does not wait for it either.
std::optional<std::string> read_line() {
    std::optional<char> next = read_standard_input();
    if (!next) return std::nullopt;

    std::string line;
    for (; next && next != '\n'; next = read_standard_input()) {
        if (line.size() < LONGEST_LINE) line += *next;
        if (!standard_input_is_ready()) wait_for_input();
    }
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

void log_input(std::string_view line) {
    log_stdin(line, STAMPED);
    log_stdin("\n", UNSTAMPED);
}

void input_thread() {
    if (!ctl_client) raise_thread_priority();
    for (;;) {
        last_input_ms = clock_ms();
        if (ctl_client) sleep_ms(SEARCHER_PAUSE_MS);
        // What a line means depends on what the commands before it have done.
        wait_until_command_is_finished();
        wait_for_input();

        const std::optional<std::string> line = read_line();
        if (!line) break;
        log_input(*line);
        if (const std::optional<command> parsed = parse_command(*line)) post_command(*parsed);
    }
    log_input("quit\n");
    post_quit();
}

}  // namespace

bool start_input_thread() { return start_thread(input_thread) != NO_THREAD; }

}  // namespace morvane
