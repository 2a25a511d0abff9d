#include "logs/log_files.h"

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"

namespace morvane {
namespace {

text_buffer log_timestamp() {
    const wall_time now = local_wall_time();
    return formatted("===> %02d:%02d:%02d.%d <===\n", now.hour, now.minute, now.second,
                     now.millisecond);
}

void append_entry(const char* name, stamping stamp, std::string_view lead, std::string_view text,
                  std::string_view tail) {
    const text_buffer path = formatted("%s%c%s", log_dir.c_str(), PATH_SEPARATOR, name);
    append_to_file(path.c_str(), {stamp ? log_timestamp() : text_buffer(), lead, text, tail});
}

}  // namespace

void log_stdin(std::string_view text, stamping stamp) {
    append_entry("stdin.1", stamp, "", text, "\n");
}

void log_flow(std::string_view text, stamping stamp) {
    append_entry("flow.1", stamp, "", text, "");
}

void log_stdout(std::string_view text, stamping stamp) {
    append_entry("stdout.1", stamp, "", text, "");
}

void log_err(std::string_view text, stamping stamp) {
    const text_buffer lead = formatted("-- perror(): %s -- ", std::strerror(errno));
    append_entry("err.1", stamp, lead, text, " ");
    errno = 0;
}

}  // namespace morvane
