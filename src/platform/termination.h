// How this process ends: at another's request, by itself, or by force when its exit hangs.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace morvane {

// From now on no signal of an interface kills the process. Termination and hang-up are kept for
// wait_for_quit_signal, and so is an interrupt when standard input is a terminal; any other
// interrupt and a closed pipe are ignored. Must be called before the first thread is started.
void take_over_signals();

void wait_for_quit_signal();

// From now on a write beyond the limit on file sizes fails as it does on a full disk.
void survive_file_size_limit();

// Ends the process at once, without running destructors under the feet of its other threads.
[[noreturn]] void terminate_process(int exit_code);

// How a timer lets time pass.
using sleeper = void (*)(std::int64_t milliseconds);

// Terminates the process with exit code 0 after five seconds.
[[noreturn]] void kill_timer_thread(sleeper pause = sleep_ms);

// Starts that thread. Goes before an exit that might hang.
void start_kill_timer();

}  // namespace morvane
