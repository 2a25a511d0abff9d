// Finding the tablebase files at start-up and checking them against the catalogue.
#pragma once

namespace morvane {

// Forgets the files registered before and looks through `directories`, a list separated by ',' or
// ';' in which an empty entry is the current directory and earlier entries win. Returns the number
// of men of the largest table found, or 0, as it does for a null list.
//
// A file that is there but damaged is reported, and ends the process with code 1.
int register_egtb_files(const char* directories);

}  // namespace morvane
