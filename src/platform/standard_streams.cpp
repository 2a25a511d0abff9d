/*
 * Creates output files and puts them in place of standard streams.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace morvane {

os_handle create_output_file(const char* path) {
    return os_handle(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

bool redirect_stream(standard_stream stream, const os_handle& file) {
    // The duplicate stays open when the file's own handle is closed.
    return dup2(file.get(), stream) >= 0;
}

}  // namespace morvane
