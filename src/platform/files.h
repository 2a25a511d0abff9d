// File services that the standard library lacks.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace morvane {

constexpr char PATH_SEPARATOR = '/';
constexpr const char* NULL_DEVICE = "/dev/null";

// Opens or creates the file, appends the pieces in one write and closes it again. Allocates
// nothing and leaves errno as it was. Gives the number of bytes written, 0 when the file cannot be
// opened: on a full disk it may be only the front of the pieces.
std::size_t append_to_file(const char* path, std::initializer_list<std::string_view> pieces);

}  // namespace morvane
