// The process group: one master and, with "-par", its searchers. Even a master that is alone keeps
// its tables in the group's named memory.
//
// A process calls SetupDistribution and CreateSharedTables, finishes its own start-up, and then
// calls start_master or start_searcher. Each returns false after it has logged its failure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/named_semaphore.h"
#include "search/tables.h"

namespace morvane {

// Ends every name of the group. Without "-par" SetupDistribution chooses it.
inline std::string unique_magic;

// Twice the number of searchers to launch, plus 1 to show their windows.
inline int par_number = 0;

// Never destroyed: threads may be waiting on them while the process exits.
inline named_semaphore& hSemaphore1 = *new named_semaphore;  // the master may answer hellos
inline named_semaphore& hSemaphore2 = *new named_semaphore;  // a searcher has registered
inline named_semaphore& hSemaphore3 = *new named_semaphore;  // unused
inline named_semaphore& hSemaphore4 = *new named_semaphore;  // all searchers have been launched

// Makes this process the master, or a searcher (ctl_client) when the group has a master already. A
// searcher maps the master's tables, whatever `sizes` says.
bool SetupDistribution(const table_sizes& sizes);

bool CreateSharedTables();

// Launches the searchers with these arguments, in which no path may be relative.
bool start_master(const std::vector<std::string>& searcher_arguments);

// `request_quit` is called, on another thread, when the searcher's window is closed.
bool start_searcher(void (*request_quit)());

// To "stdout.1" and "err.1". Returns false.
bool report_group_failure(std::string_view text);

}  // namespace morvane
