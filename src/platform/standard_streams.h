// Sending this process's standard output or standard error somewhere else.
#pragma once

#include "platform/os_handle.h"

namespace morvane {

enum standard_stream { STANDARD_OUTPUT = 1, STANDARD_ERROR = 2 };

// Creates the file, or empties it.
os_handle create_output_file(const char* path);

bool redirect_stream(standard_stream stream, const os_handle& file);

}  // namespace morvane
