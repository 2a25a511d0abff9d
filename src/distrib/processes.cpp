/*
 * Builds up and takes down the group of processes through the shared registry. Each process claims
 * a slot by writing its id there; the master starts searchers one by one and takes a searcher as
 * ready when its id appears. The master alone keeps the launched children, in a list guarded by a
 * mutex, and uses it at shutdown to ask them to quit, wait, and end those that remain.
 * Registration has to come before the message log, which looks up its own slot.
 */
#include "distrib/processes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "distrib/group.h"
#include "distrib/message_log.h"
#include "distrib/registry.h"
#include "distrib/searcher.h"
#include "egtb/registration.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/standard_streams.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr int REGISTRATION_WAIT_MS = 9000, EXIT_WAIT_MS = 45000;
constexpr std::string_view UNKNOWN_SEARCHER =
    "==%%> LaunchMessageLog: Unable to match client process id.\n";

// The shutdown may come from another thread, in the middle of a launch.
std::mutex launched_mutex;
// Owns the children: dropping an entry ends a process that is still running.
std::vector<std::unique_ptr<child_process>> launched;

// Tests `is_done` at least once, then about every 2 ms. It does not tell whether the time ran out,
// so the caller must look at the outcome itself.
void wait_at_most(int milliseconds, auto is_done) {
    const std::int64_t deadline = clock_ms() + milliseconds;
    while (!is_done() && clock_ms() < deadline) sleep_ms(2);
}

// `process` must not be 0, which would match a free slot.
std::optional<int> slot_of(process_id process) {
    for (int slot = 0; slot < GROUP_SLOTS; ++slot)
        if (share_data->pid[slot] == process) return slot;
    return std::nullopt;
}

// The exchange succeeds only on a slot that holds 0, so of two processes that try at once just one
// gets it.
bool claim_slot(int slot) {
    process_id free = 0;
    return share_data->pid[slot].compare_exchange_strong(free, own_process_id());
}

// Launching.

std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += argument + ' ';
    return line;
}

// A searcher runs in a directory of its own, where the master's relative paths would lead
// elsewhere, so the list is rewritten for it.
std::vector<std::string> variables_for_searcher() {
    const char* const directories = std::getenv("EGTB4MORVANE");
    if (!directories) return {};
    return {"EGTB4MORVANE=" + path_list_for_searcher(directories)};
}

// master_input_end marks the searcher as alive and is therefore stored last, when the other fields
// are in place.
void record_searcher(client_process& record, const child_process& child) {
    record.process = child.id();
    record.master_output_end = child.output().get();
    record.master_error_end = child.error().get();
    record.master_input_end = child.input().get();
}

bool launch_client(int number, const launch_request& request) {
    const auto log_launch = [&](const std::string& text) {
        log_stdout(formatted("==%%%%> Client %d launch directory: %s\n", number, text.c_str()),
                   STAMPED);
    };
    log_launch(request.directory);
    std::error_code error;
    // A directory left by an earlier run is not an error here and is used again.
    fs::create_directory(request.directory, error);
    if (error) return report_group_failure("==%%> LaunchClients: CreateDirectory() failed.\n");
    log_launch(request.executable.string() + ' ' + joined(request.arguments));

    std::unique_ptr<child_process> child = child_process::launch(request);
    if (!child) return false;
    // In any slot: an earlier searcher may have left, or one from outside may have joined.
    std::optional<int> slot;
    // The assignment inside the condition is intended: it keeps the slot that was found. Testing
    // has_ended as well saves the full 9 seconds when the child dies before it registers.
    wait_at_most(REGISTRATION_WAIT_MS,
                 [&] { return (slot = slot_of(child->id())) || child->has_ended(); });
    if (!slot)
        return report_group_failure(formatted("==%%%%> Wait for Client %d failed\n", number));

    record_searcher(share_data->clients[*slot], *child);
    // Locked only for the insertion, not during the wait above, so a shutdown from another thread
    // is not held up by it.
    const std::lock_guard lock(launched_mutex);
    launched.push_back(std::move(child));
    return true;
}

// Stopping.

void leave_group() {
    // The working thread is stopped first, with a limited wait, so that it does not go on taking
    // jobs after the slot is given up.
    retire_client_thread();
    if (const std::optional<int> slot = slot_of(own_process_id())) {
        client_process& record = share_data->clients[*slot];
        record.master_input_end = record.master_output_end = record.master_error_end = 0;
        record.process = 0;
        // Cleared last, because from then on another process can claim the slot, and its record
        // must not be wiped.
        share_data->pid[*slot] = 0;
    } else {
        report_group_failure(UNKNOWN_SEARCHER);
    }
    hSemaphore4.release();
}

void stop_searchers() {
    constexpr char FAREWELL[] = "quit\r\nforce\r\nquit\r\n";
    // Held through the whole wait, up to 45 seconds, so that no launch can change the list
    // meanwhile.
    const std::lock_guard lock(launched_mutex);
    for (const auto& child : launched)
        if (slot_of(child->id())) child->write_input({FAREWELL, sizeof FAREWELL});
    // With no searchers launched the condition holds at once and nothing is waited for.
    wait_at_most(EXIT_WAIT_MS,
                 [] { return std::ranges::all_of(launched, &child_process::has_ended); });
    launched.clear();  // which kills the rest
}

}  // namespace

// A searcher can register only after the master has. It tries slots 1 to 31 in turn, and losing
// one to another process just moves it on to the next. A missing master and a full registry end in
// the same message.
bool RegisterProcess() {
    if (!ctl_client) return claim_slot(MASTER_SLOT);
    if (share_data->pid[MASTER_SLOT] != 0)
        for (int slot = MASTER_SLOT + 1; slot < GROUP_SLOTS; ++slot)
            if (claim_slot(slot)) return true;
    return report_group_failure("==%%> RegisterProcess: Unable to register client thread.\n");
}

// Stops at the first searcher that fails; those already started keep running until
// ShutdownProcessGroup. With a count of 0, a failed lookup of the executable or the directory does
// not matter.
bool LaunchClients(int count, const std::vector<std::string>& arguments) {
    const fs::path executable = own_executable();
    if (executable.empty() && count > 0)
        return report_group_failure("==%%> LaunchClients: GetModuleFileName() failed.\n");
    std::error_code error;
    const fs::path directory = fs::current_path(error);
    if (error && count > 0)
        return report_group_failure("==%%> LaunchClients: GetCurrentDirectory() failed.\n");

    const auto log_fact = [](const char* what, const std::string& text) {
        log_stdout(formatted("==%%%%> Master %s: %s\n", what, text.c_str()), STAMPED);
    };
    log_fact("executable path", executable.parent_path());
    log_fact("executable name", PATH_SEPARATOR + executable.filename().string());
    log_fact("executable parameters", joined(arguments));
    log_fact("current directory", directory);

    for (int number = 1; number <= count; ++number) {
        const fs::path own_directory = directory / formatted("ThdSearcher-%d", number).c_str();
        if (!launch_client(number,
                           {executable, own_directory, arguments, variables_for_searcher()}))
            return false;
    }
    return true;
}

// An absolute path stays as it is: in /work, "tb" becomes "/work/tb" but "/data/tb" is unchanged.
// An empty path gives the directory itself.
std::string path_for_searcher(std::string_view path) {
    std::error_code error;
    return fs::current_path(error) / path;
}

std::string path_list_for_searcher(std::string_view list) {
    // A working directory with a separator in its name can only be reached from below.
    const bool can_be_listed =
        path_for_searcher("").find_first_of(DIRECTORY_SEPARATORS) == std::string::npos;
    std::string result;
    for_each_listed_directory(list, [&](std::string_view entry, std::string_view separator) {
        // In /work, "tb;/data" becomes "/work/tb;/data". In "/a,b" the full path would be split at
        // the comma, so the result is "../tb;/data". The ".." relies on LaunchClients placing each
        // searcher's directory directly below the master's.
        result += can_be_listed ? path_for_searcher(entry) : (fs::path("..") / entry).string();
        result += separator;
    });
    return result;
}

bool RedirStdStreams() {
    const auto cannot = [](const char* what) {
        log_err(formatted("RedirStdStreams : Cannot %s.\n", what), UNSTAMPED);
        return false;
    };
    // Both files are created before either stream is redirected, so a failure to create one leaves
    // the streams as they were.
    const os_handle output = create_output_file("stdout-cl.txt");
    if (!output) return cannot("create stdout-cl.txt");
    const os_handle error = create_output_file("stderr-cl.txt");
    if (!error) return cannot("create stderr-cl.txt");
    if (!redirect_stream(STANDARD_OUTPUT, output)) return cannot("_dup2( _fileno( StdOut )");
    if (!redirect_stream(STANDARD_ERROR, error)) return cannot("_dup2( _fileno( StdErr )");
    return true;
}

bool LaunchMessageLog(void (*on_close)()) {
    const std::optional<int> slot = slot_of(own_process_id());
    // The master gets no log; for it this only checks that it holds slot 0. An empty `slot`
    // compares unequal and so fails too.
    if (!ctl_client)
        return slot == MASTER_SLOT ||
               report_group_failure("==%%> LaunchMessageLog: Unable to match server process id.\n");
    if (!slot) return report_group_failure(UNKNOWN_SEARCHER);
    // The window is shown only when par_number is odd.
    return StartMessageLog(*slot, par_number % 2 != 0, on_close);
}

void ShutdownProcessGroup() {
    // Without a mapped registry there is no group to leave or stop.
    if (share_data) ctl_client ? leave_group() : stop_searchers();
}

}  // namespace morvane
