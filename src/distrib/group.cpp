/*
 * Forms a group of processes that find each other by names ending in the same magic. Whoever
 * creates the master's mail slot is the master; a later process becomes a searcher, sends a hello
 * with its id and gets the table sizes back in a slot named after that id. It then maps the tables
 * that the master has created. The master's thread holds back its answers until start_master has
 * registered the master, so the tables must exist before that call.
 */
#include "distrib/group.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "distrib/mail_slots.h"
#include "distrib/processes.h"
#include "distrib/registry.h"
#include "distrib/searcher.h"
#include "distrib/shared_tables.h"
#include "logs/log_files.h"
#include "platform/clock.h"
#include "platform/termination.h"
#include "platform/threads.h"
#include "search/time_check.h"

namespace morvane {
namespace {

constexpr int SECONDS_PER_YEAR = 365 * 24 * 60 * 60;

// In the master these are set before its answering thread starts and do not change afterwards. In
// a searcher the master's reply replaces them.
table_sizes group_sizes;
// Set by the searcher's start-up and read by the thread that waits for the master's end, where it
// decides the exit code.
std::atomic<bool> has_joined = false;

void note(std::string_view text) {
    log_stdout(std::string("==%%> Distribution: ").append(text), STAMPED);
}

bool fail(std::string_view text) {
    return report_group_failure(std::string("==%%> Distribution: ").append(text));
}

std::string master_slot_name() { return "MorvaneServerServer" + unique_magic; }

// Both sides build this name, the searcher from its own id and the master from the id in the
// hello, so they must agree on it.
std::string searcher_slot_name(std::uint32_t client_id) {
    return formatted("MorvaneClientServer%u", client_id).c_str() + unique_magic;
}

// An engine that was started in the same millisecond has the next number.
bool claim_own_magic() {
    for (std::int64_t number = clock_ms();; ++number) {
        // The mask keeps 31 bits, so the number printed is never negative.
        unique_magic = formatted("Magic-%d", static_cast<int>(number & 0x7fffffff));
        errno = 0;
        if (CreateServerMailSlot(master_slot_name())) return true;
        // Only a name already in use is worth another number; a different error would come back
        // each time.
        if (errno != EADDRINUSE) return fail("CreateServerMailSlot(MorvaneServerServer) failed.\n");
    }
}

bool open_semaphores() {
    int number = 0;
    // The position in this list numbers the name, so all processes of a group must keep the same
    // order.
    for (named_semaphore* semaphore : {&hSemaphore1, &hSemaphore2, &hSemaphore3, &hSemaphore4}) {
        *semaphore = {formatted("Morvane-Semaphore%d", ++number).c_str() + unique_magic,
                      semaphore == &hSemaphore4 ? GROUP_SLOTS : 1};
        if (!*semaphore) return fail(formatted("Unable to access hSemaphore%d.\n", number));
    }
    return true;
}

// The master.

bool answer_hello() {
    packet hello{};
    // One comparison catches both a failed receive and a message of another length.
    if (ReceiveMailMessage(hello) != sizeof hello)
        return fail("ServerThd - Message size is incorrect.\n");
    note("ServerThd - Client message received.\n");
    if (hello.type != PACKET_HELLO) return fail("ServerThd - Message type is incorrect.\n");
    note("ServerThd - Client message verified.\n");
    if (!CreateClientMailSlot(searcher_slot_name(hello.client_id)))
        return fail("ServerThd - CreateClientMailSlot(MorvaneClientServer) failed.\n");
    note("ServerThd - Sending data to client.\n");
    if (!SendMailMessage({PACKET_REPLY, hello.client_id, group_sizes}))
        return fail("ServerThd - SendMailMessage(&packet) failed.\n");
    note("ServerThd - Successfully initialized.\n");
    return true;
}

[[noreturn]] void distrib_server_thd() {
    constexpr int PAUSE_AFTER_FAILURE_MS = 100;  // one that lasts must not flood the logs
    // Released by start_master. Hellos sent before then wait in the slot.
    hSemaphore1.wait();
    note("ServerThd - Started.\n");
    for (;;)
        if (!answer_hello()) sleep_ms(PAUSE_AFTER_FAILURE_MS);
}

bool set_up_master() {
    note("Server Process.\n");
    ctl_client = false;
    // Without a group to serve, no thread is started and this is already true.
    return !ctl_distribution || start_thread(distrib_server_thd) != NO_THREAD ||
           fail("Unable to start distrib_server_thd.\n");
}

// A searcher.

// Also a searcher that somebody else has started must not outlive its master.
[[noreturn]] void end_with_master() {
    wait_for_receiver_to_end();
    terminate_process(has_joined ? EXIT_SUCCESS : EXIT_FAILURE);
}

bool ask_for_table_sizes(std::uint32_t client_id) {
    // The searcher's own slot comes before the hello, so that the master finds it when it answers.
    if (!CreateServerMailSlot(searcher_slot_name(client_id)))
        return fail("CreateServerMailSlot(MorvaneClientServer) failed.\n");
    if (!CreateClientMailSlot(master_slot_name()))
        return fail("CreateClientMailSlot(MorvaneServerServer) failed.\n");
    if (!SendMailMessage({PACKET_HELLO, client_id, {}}))
        return fail("SendMailMessage(&packet) failed.\n");
    // Started before the wait for the reply, so a master that ends without answering ends this
    // process too, with EXIT_FAILURE.
    if (start_thread(end_with_master) == NO_THREAD)
        return fail("Unable to start distrib_client_thd.\n");

    packet reply{};
    if (ReceiveMailMessage(reply) != sizeof reply)
        return fail("ReceiveMailMessage(&packet, 60000) failed.\n");
    if (reply.type != PACKET_REPLY) return fail("Incorrect message type.\n");
    group_sizes = reply.sizes;
    return true;
}

bool set_up_searcher() {
    const auto client_id = static_cast<std::uint32_t>(read_ticks());
    note("Client Process.\n");
    ctl_client = true;
    if (!ask_for_table_sizes(client_id)) return false;
    if (!map_shared_tables(OPEN_MAPPINGS, group_sizes, unique_magic)) return false;
    has_joined = true;
    return start_thread([] { distrib_client_thd(pos); }) != NO_THREAD ||
           fail("Unable to start distrib_client_thd.\n");
}

}  // namespace

bool SetupDistribution(const table_sizes& sizes) {
    group_sizes = sizes;
    // With ctl_distribution set, unique_magic must already hold the group's magic. Otherwise the
    // claim itself creates the master's slot, which is why it is not created again below.
    if (!ctl_distribution && !claim_own_magic()) return false;
    note("Using unique magic <" + unique_magic + ">.\n");
    if (!open_semaphores()) return false;
    const bool is_first = !ctl_distribution || CreateServerMailSlot(master_slot_name());
    // For a searcher the failed creation is the expected outcome, so its error must not linger.
    errno = 0;
    return is_first ? set_up_master() : set_up_searcher();
}

bool CreateSharedTables() {
    if (ctl_client) {
        // A searcher mapped its tables during SetupDistribution. Its limit per move becomes
        // 31,536,000 seconds, which still fits an int.
        seconds_per_move = SECONDS_PER_YEAR;
        return true;
    }
    if (!map_shared_tables(CREATE_MAPPINGS, group_sizes, unique_magic)) return false;
    prepare_split_points();
    return true;
}

bool start_master(const std::vector<std::string>& searcher_arguments) {
    release_spin_lock(group_record().split_lock);
    // Before any hello is answered: nobody can register until the master has.
    if (!RegisterProcess()) return false;
    hSemaphore1.release();
    // The halving drops the window flag: 7 launches 3 searchers, and 0 or 1 launches none.
    if (!LaunchClients(par_number / 2, searcher_arguments)) return false;
    // One at a time, since all at once would be refused if a searcher had left and released one.
    for (int slot = 0; slot < GROUP_SLOTS; ++slot) hSemaphore4.release();
    return true;
}

bool start_searcher(void (*request_quit)()) {
    if (!RedirStdStreams() || !RegisterProcess() || !LaunchMessageLog(request_quit)) return false;
    // Reached only when all the steps before it have succeeded.
    admit_client_thread();
    return true;
}

bool report_group_failure(std::string_view text) {
    log_stdout(text, STAMPED);
    log_err(text, STAMPED);
    return false;
}

}  // namespace morvane
