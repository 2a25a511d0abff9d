// The six named mappings of a group: four hash tables, the split points and the process registry.
// They stay mapped until the process ends.
#pragma once

#include <string_view>

#include "search/tables.h"

namespace morvane {

enum mapping_access { CREATE_MAPPINGS, OPEN_MAPPINGS };

// Maps them all and hands them to the search. False when one is missing, which has been reported.
bool map_shared_tables(mapping_access access, const table_sizes& sizes, std::string_view magic);

// To standard error and "err.1". Returns false.
bool report_missing_tables();

}  // namespace morvane
