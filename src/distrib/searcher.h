// A searcher's client thread, which takes one job after another, and its statistics.
#pragma once

#include "board/position.h"

namespace morvane {

// Waits for admit_client_thread and for the group's common start; from then on `p` is its own.
[[noreturn]] void distrib_client_thd(position& p);

// Called when the process's start-up is complete.
void admit_client_thread();

// Gives up the current job. On return the thread holds neither the split lock nor a hash slot, and
// will never take one again.
void retire_client_thread();

}  // namespace morvane
