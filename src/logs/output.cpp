/*
 * Passes text to standard output and standard error, flushing after every write so that nothing
 * waits in a buffer, and keeping errno intact for whoever reports a failure next.
 */
#include "logs/output.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "logs/log_files.h"

namespace morvane {
namespace {

// Leaves errno as it was, for the report of a failure that may follow.
void write_and_flush(std::FILE* stream, std::string_view text) {
    const int error_number = errno;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    errno = error_number;
}

}  // namespace

void send_line(std::string_view text) { write_and_flush(stdout, text); }

void send_telluser(std::string_view text) {
    // The copy into a string supplies the terminator that %s needs and a string_view does not
    // promise.
    send_line(formatted("telluser %s\n", std::string(text).c_str()));
}

void send_error(std::string_view problem, std::string_view subject) {
    send_line(formatted("telluser <<*>> Error (%s): %s <<*>>\n", std::string(problem).c_str(),
                        std::string(subject).c_str()));
}

void print_error(std::string_view text) { write_and_flush(stderr, text); }

void report_startup_error(std::string_view text) {
    const std::string message = std::string("====>").append(text);
    print_error('\n' + message);
    // log_err puts errno's message before the text and then clears errno, so it comes last.
    log_err(message, STAMPED);
}

}  // namespace morvane
