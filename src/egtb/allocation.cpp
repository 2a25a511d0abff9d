/*
 * Allocates with malloc and, when that returns null, reports the failure and ends the process.
 */
#include "egtb/allocation.h"

#include <cstdlib>

#include "logs/output.h"
#include "logs/text_buffer.h"

namespace morvane {

void* alloc_or_exit(std::size_t bytes) {
    if (void* block = std::malloc(bytes)) return block;
    send_line(formatted("*** Cannot allocate %d bytes of memory\n", static_cast<int>(bytes)));
    std::exit(1);
}

}  // namespace morvane
