// Memory for the tablebases' start-up, which cannot go on without it.
#pragma once

#include <cstddef>

namespace morvane {

// A block to be released with std::free. Reports a lack of memory and exits with code 1.
void* alloc_or_exit(std::size_t bytes);

}  // namespace morvane
