// Threads that run beside the main one until they are done or the process ends.
#pragma once

#include <cstdint>

namespace morvane {

using thread_id = std::uint64_t;

constexpr thread_id NO_THREAD = 0;

// Nobody waits for the thread. Returns NO_THREAD when it could not be started.
thread_id start_thread(void (*body)());

// Lets the calling thread go before the process's others, where the system allows that.
void raise_thread_priority();

}  // namespace morvane
