// The tablebases as the top and mid searches use them.
#pragma once

#include <optional>

#include "egtb/probe.h"

namespace morvane {

enum egtb_probe_mode : bool {
    PROBE_AFTER_CAPTURE,  // the mid search: only where the material has just changed
    PROBE_EXACT,          // the top search: at every node, and for the distance to mate
};

// A score for the node, or nothing when it must be searched as usual. May overwrite the ply's check
// word, attack maps and move lists.
std::optional<int> probe_egtb_in_search(egtb_probe_mode mode, int alpha, int beta, position& p);

// Pulls the guided search's score towards what the table says: a win adds a bonus that is larger
// the nearer the mate, a loss takes as much away, and a draw leaves about a sixth.
int blend_with_verdict(int score, egtb_result result, int ply);

}  // namespace morvane
