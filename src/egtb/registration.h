// Finding the tablebase files at start-up and checking them against the catalogue.
#pragma once

#include <algorithm>
#include <string_view>

namespace morvane {

// Forgets the files registered before and looks through `directories`, a list separated by ',' or
// ';' in which an empty entry is the current directory and earlier entries win. Returns the number
// of men of the largest table found, or 0, as it does for a null list.
//
// A file that is there but damaged is reported, and ends the process with code 1.
int register_egtb_files(const char* directories);

constexpr std::string_view DIRECTORY_SEPARATORS = ",;";

// Calls visit(directory, separator) for each entry of such a list, with the separator that follows
// the entry, which is empty after the last one.
template <class Visit>
void for_each_listed_directory(std::string_view list, Visit visit) {
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end =
            std::min(list.find_first_of(DIRECTORY_SEPARATORS, start), list.size());
        visit(list.substr(start, end - start), list.substr(end, 1));
        start = end + 1;
    }
}

}  // namespace morvane
