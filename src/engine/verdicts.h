// Whether the game is over by the rules of chess. A false claim forfeits the game, so the search's
// own ideas of a draw play no part here.
#pragma once

#include <optional>
#include <string_view>

namespace morvane {

struct verdict {
    std::string_view log_text, result_line;
};

// A draw by the fifty-move rule or by repetition, in a game position that has a legal move.
std::optional<verdict> find_draw_claim();

// Any end of the game, just after a move has been played.
std::optional<verdict> judge_game_position();

void announce(const verdict& result);

}  // namespace morvane
