// Drive letters, on systems that have them.
#pragma once

#include <cstdint>

namespace morvane {

constexpr int DRIVE_LETTERS = 26;

// Bit 0 stands for drive A. 0 when the system cannot tell which drives exist.
std::uint32_t logical_drive_mask();

// False for a drive without its medium. Asking can be slow.
bool drive_is_ready(int drive);

}  // namespace morvane
