// File services that the standard library lacks.
#pragma once

#include <initializer_list>
#include <string_view>

namespace morvane {

constexpr char PATH_SEPARATOR = '/';
constexpr const char* NULL_DEVICE = "/dev/null";

// Opens or creates the file, appends the pieces in one write and closes it again. Allocates
// nothing, leaves errno as it was, and says nothing when the file cannot be written.
void append_to_file(const char* path, std::initializer_list<std::string_view> pieces);

}  // namespace morvane
