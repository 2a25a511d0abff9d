// The way out of a running engine.
#pragma once

#include "platform/termination.h"

namespace morvane {

// For any thread. The first caller closes the book, leaves or stops the process group and ends the
// process; later ones sleep till then.
[[noreturn]] void shutdown_engine(int exit_code);

// For any thread but the main one: has "quit" executed in its turn, under the watchdog's eye.
void post_quit();

// Starts the thread that turns a signal to end into "quit".
[[nodiscard]] bool start_signal_thread();

// Shuts down with exit code 1 when no shutdown has begun after a minute.
[[noreturn]] void quit_watchdog_thread(sleeper pause = sleep_ms);

void start_quit_watchdog();

}  // namespace morvane
