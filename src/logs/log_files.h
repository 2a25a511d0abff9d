// The four append-only logs. Each entry opens and closes its file, so the logs are complete however
// the process ends. Any thread may write; a text is written as it stands, line ends included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "logs/text_buffer.h"

namespace morvane {

// Where the logs lie. Set before any other thread starts.
inline std::string log_dir = ".";

// Whether the time-stamp line goes before an entry.
enum stamping : bool { UNSTAMPED, STAMPED };

// "stdin.1": what the interface sent. Adds a line end.
void log_stdin(std::string_view text, stamping stamp);

// "flow.1": what the engine decided.
void log_flow(std::string_view text, stamping stamp);

// "stdout.1": executed commands, statistics and the process group's progress.
void log_stdout(std::string_view text, stamping stamp);

// "err.1": the text, behind the message of the current errno, which is then cleared. An entry that
// finds no room on the disk is kept, and written in front of the next one.
void log_err(std::string_view text, stamping stamp);

// What of the "err.1" entries is still waiting for room; empty when all are written.
std::string unwritten_errors();

// Why the logs cannot be written: the folder or the log file that refuses, and the errno.
struct log_problem {
    std::string path;
    int error_number;
};

// Nothing when the logs can be written.
std::optional<log_problem> find_log_problem();

}  // namespace morvane
