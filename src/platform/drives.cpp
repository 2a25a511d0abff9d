#include "platform/drives.h"

namespace morvane {

// Here "c:" is a directory like any other, so no drive may be ruled out.

std::uint32_t logical_drive_mask() { return 0; }

bool drive_is_ready(int /*drive*/) { return true; }

}  // namespace morvane
