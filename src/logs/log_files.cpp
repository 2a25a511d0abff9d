#include "logs/log_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"

namespace morvane {
namespace {

text_buffer log_timestamp() {
    const wall_time now = local_wall_time();
    return formatted("===> %02d:%02d:%02d.%d <===\n", now.hour, now.minute, now.second,
                     now.millisecond);
}

text_buffer log_path(const char* name) {
    return formatted("%s%c%s", log_dir.c_str(), PATH_SEPARATOR, name);
}

void append_entry(const char* name, stamping stamp, std::string_view text, std::string_view tail) {
    append_to_file(log_path(name).c_str(), {stamp ? log_timestamp() : text_buffer(), text, tail});
}

// What of the "err.1" entries the disk had no room for, oldest first, to go in front of the next
// entry. On a full disk the first entry of a failure, the one with its reason, is the one that is
// lost, and the clean-up after it often makes room for those that follow. The newest bytes are
// dropped when there are too many.
std::mutex held_errors_lock;
text_buffer held_errors;

void keep_unwritten(std::initializer_list<std::string_view> pieces, std::size_t written) {
    text_buffer rest;
    for (std::string_view piece : pieces) {
        const std::size_t skipped = std::min(written, piece.size());
        written -= skipped;
        piece.remove_prefix(skipped);
        rest.add("%.*s", static_cast<int>(piece.size()), piece.data());
    }
    held_errors = rest;
}

constexpr const char* STDIN_LOG = "stdin.1";
constexpr const char* FLOW_LOG = "flow.1";
constexpr const char* STDOUT_LOG = "stdout.1";
constexpr const char* ERR_LOG = "err.1";

}  // namespace

void log_stdin(std::string_view text, stamping stamp) {
    append_entry(STDIN_LOG, stamp, text, "\n");
}

void log_flow(std::string_view text, stamping stamp) { append_entry(FLOW_LOG, stamp, text, ""); }

void log_stdout(std::string_view text, stamping stamp) {
    append_entry(STDOUT_LOG, stamp, text, "");
}

void log_err(std::string_view text, stamping stamp) {
    const text_buffer lead = formatted("-- perror(): %s -- ", std::strerror(errno));
    const text_buffer stamp_line = stamp ? log_timestamp() : text_buffer();
    {
        const std::lock_guard guard(held_errors_lock);
        const std::initializer_list<std::string_view> pieces = {held_errors, stamp_line, lead, text,
                                                                " "};
        keep_unwritten(pieces, append_to_file(log_path(ERR_LOG).c_str(), pieces));
    }
    errno = 0;
}

std::string unwritten_errors() {
    const std::lock_guard guard(held_errors_lock);
    return std::string(held_errors);
}

std::optional<log_problem> find_log_problem() {
    // The logs' paths are the folder's name and the separator, so an empty name is the root.
    const text_buffer folder = log_path("");
    if (const int error = directory_write_error(folder.c_str()))
        return log_problem{log_dir.empty() ? folder.c_str() : log_dir, error};
    for (const char* name : {STDIN_LOG, FLOW_LOG, STDOUT_LOG, ERR_LOG}) {
        const text_buffer path = log_path(name);
        if (const int error = append_error(path.c_str())) return log_problem{path.c_str(), error};
    }
    return std::nullopt;
}

}  // namespace morvane
