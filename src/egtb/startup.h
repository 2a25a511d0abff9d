// Switching the tablebases on.
#pragma once

namespace morvane {

// Registers the tables in the directories that EGTB4MORVANE lists and gives them a cache of this
// many megabytes. Returns the number of men of the largest table, or 0 when tablebases stay off:
// for want of the variable, of a table of at least four men, or of the memory.
int init_egtb(int cache_mb);

}  // namespace morvane
