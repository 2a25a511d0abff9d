// Launching, registering and stopping the processes of a group. A routine that returns false has
// logged why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The master takes slot 0 of the registry, a searcher the first free one behind it.
bool RegisterProcess();

// Starts searchers one at a time, each in a directory of its own, and waits for each to register.
// They end with the calling thread.
bool LaunchClients(int count, const std::vector<std::string>& arguments);

// A path as the master means it, for a process with another working directory.
std::string path_for_searcher(std::string_view path);

// The same for each directory in a list that is separated by commas or semicolons.
std::string path_list_for_searcher(std::string_view list);

// Sends a searcher's standard output and standard error to files in its directory.
bool RedirStdStreams();

// Starts a searcher's message log under its slot number; `on_close` is StartMessageLog's.
bool LaunchMessageLog(void (*on_close)());

// A searcher leaves the group; the master returns when its searchers are gone. The caller then ends
// the process.
void ShutdownProcessGroup();

}  // namespace morvane
