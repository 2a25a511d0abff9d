#include "search/egtb_probe.h"

namespace morvane {

std::optional<int> probe_egtb_in_search(egtb_probe_mode, int, int, position&) {
    return std::nullopt;
}

}  // namespace morvane
