// Small tables in plain memory, and a position ready to be searched.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bench/fixed_depth.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "search/statistics.h"
#include "support/positions.h"

namespace morvane {

class search_fixture : public testing::Test {
protected:
    // The counters are global, and no test may read what an earlier one left in them.
    search_fixture() {
        init_evaluation();
        stats = {};
    }

    ~search_fixture() override {
        for (control_flag* flag : {&ctl_stopnow, &ctl_time_elapsed, &ctl_thinking, &ctl_pondering,
                                   &ctl_timed, &ctl_xboard, &ctl_distribution, &ctl_ics})
            *flag = false;
        search_hooks = {};
    }

    static position& start(std::string_view fen, int iteration = FIRST_ITERATION) {
        start_afresh(set_up(fen));
        set_iteration_parameters(iteration);
        pos.root_material = pos.material;
        return pos;
    }

    // Makes the moves as a search would, one ply deeper each.
    static void descend(const std::string& moves) {
        std::istringstream words(moves);
        for (std::string word; words >> word;) make_move(move_named(pos, word), pos);
    }

    const plain_tables tables{*table_sizes_for(6)};
};

}  // namespace morvane
