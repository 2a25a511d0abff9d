/*
 * Turns quit signals into something a thread can wait for, and ends the process without cleaning
 * up. take_over_signals fills and blocks the set that wait_for_quit_signal later takes from, so it
 * must run first.
 */
#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

#include "platform/standard_input.h"
#include "platform/threads.h"

namespace morvane {
namespace {

constexpr int KILL_DELAY_MS = 5000;

sigset_t quit_signals;

}  // namespace

void take_over_signals() {
    sigemptyset(&quit_signals);
    sigaddset(&quit_signals, SIGTERM);
    sigaddset(&quit_signals, SIGHUP);
    // xboard interrupts its engines before every move of the opponent.
    if (standard_input_is_terminal())
        sigaddset(&quit_signals, SIGINT);
    else
        signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    // Threads started later inherit this mask; one without it would let a quit signal kill the
    // process.
    pthread_sigmask(SIG_BLOCK, &quit_signals, nullptr);
}

void wait_for_quit_signal() {
    int received = 0;
    while (sigwait(&quit_signals, &received) != 0) continue;
}

void survive_file_size_limit() { signal(SIGXFSZ, SIG_IGN); }

void terminate_process(int exit_code) { _exit(exit_code); }

void kill_timer_thread(sleeper pause) {
    pause(KILL_DELAY_MS);
    terminate_process(0);
}

void start_kill_timer() {
    start_thread([] { kill_timer_thread(); });
}

}  // namespace morvane
