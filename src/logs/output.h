// What the engine says to the interface and to the person who started it.
#pragma once

#include <string_view>

namespace morvane {

// Writes the text to standard output as it stands, and flushes.
void send_line(std::string_view text);

void send_telluser(std::string_view text);
void send_error(std::string_view problem, std::string_view subject);

// Writes the text to standard error as it stands.
void print_error(std::string_view text);

// A start-up problem: "====>" and the text, on standard error and in "err.1".
void report_startup_error(std::string_view text);

}  // namespace morvane
