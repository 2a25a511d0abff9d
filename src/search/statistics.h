// What this process's search has counted since its iteration began.
#pragma once

#include <cstdint>

namespace morvane {

// How often something happened, out of how many chances.
struct ratio_counter {
    std::uint32_t hits, chances;
};

struct history_summary {
    std::uint32_t largest, sum;
};

struct search_counters {
    std::uint32_t top_nodes, mid_nodes, qsce_nodes;
    std::uint32_t re_search, cut_mid_top, cut_qsce;
    ratio_counter cut_ht, cut_null, ht_moves;
    std::uint32_t fut_pos;
    ratio_counter fut_moves, fut_qsce_moves;
    std::uint32_t leaf_ply_sum, leaves;
    history_summary hist_w, hist_b;  // of the side to move at the root, and of the other
    std::uint32_t pht_usage;
    std::uint32_t ht_current, ht_old, ht_older, ht_oldest;
    std::uint32_t ht_probes, ht_col[3];
    std::uint32_t egtb_tries, egtb_probes, egtb_exact, egtb_search;
    std::uint32_t s_nodes, imp_beta, cut_beta, imp_alfa;
};

inline search_counters stats;

inline std::uint32_t nodes_searched() {
    return stats.top_nodes + stats.mid_nodes + stats.qsce_nodes;
}

}  // namespace morvane
