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

// These leave errno as it was, and give 0 or the errno that says why not.

// Whether files can be made in the directory.
int directory_write_error(const char* path);

// Whether the file can be appended to, where there is one.
int append_error(const char* path);

}  // namespace morvane
