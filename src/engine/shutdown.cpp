/*
 * Ends the process once, whichever thread asks first. A quit normally travels through the command
 * slot to the main thread, while a watchdog forces the shutdown if that takes too long.
 */
#include "engine/shutdown.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "book/book.h"
#include "distrib/processes.h"
#include "engine/handover.h"
#include "platform/threads.h"

namespace morvane {
namespace {

constexpr int WATCHDOG_SECONDS = 60, PARKED_SLEEP_MS = 250;

// 1 until the shutdown begins.
std::atomic<int> shutdown_counter = 1;

[[noreturn]] void park() {
    for (;;) sleep_ms(PARKED_SLEEP_MS);
}

void signal_thread() {
    wait_for_quit_signal();
    post_quit();
}

}  // namespace

void shutdown_engine(int exit_code) {
    // fetch_sub returns the old value, so only the first caller sees 1; later ones get 0 or less
    // and park.
    if (shutdown_counter.fetch_sub(1) != 1) park();
    close_opening();
    ShutdownProcessGroup();
    // The flush hangs when the interface has stopped reading.
    start_kill_timer();
    std::fflush(stdout);
    terminate_process(exit_code);
}

void post_quit() {
    // Goes first because post_command blocks while an earlier command is still pending.
    start_quit_watchdog();
    post_command({"quit", CMD_QUIT});
}

bool start_signal_thread() { return start_thread(signal_thread) != NO_THREAD; }

void quit_watchdog_thread(sleeper pause) {
    for (int second = 0; second < WATCHDOG_SECONDS; ++second) {
        pause(1000);
        if (shutdown_counter != 1) park();
    }
    shutdown_engine(EXIT_FAILURE);
}

void start_quit_watchdog() {
    start_thread([] { quit_watchdog_thread(); });
}

}  // namespace morvane
