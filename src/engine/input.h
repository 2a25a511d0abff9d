// The thread that reads the interface's lines.
#pragma once

#include <cstdint>

#include "search/control.h"

namespace morvane {

// By clock_ms: when the last line was taken in, or a script last gave a command.
inline relaxed<std::int64_t> last_input_ms;

[[nodiscard]] bool start_input_thread();

}  // namespace morvane
