// The game being played: its position in `pos`, the legal moves there, and the way back to its
// start. For the main thread only, and nothing here may change `pos` while a search is under way.
#pragma once

#include <optional>
#include <string_view>

#include "board/position.h"

namespace morvane {

// The legal moves of the game position, and of the one before. A search overwrites those in `pos`.
inline move_lists root_lists, prev_root_lists;

inline int game_ply = 0;           // half-moves played
inline int moves_out_of_book = 0;  // the engine's searched moves since its last book move

// The book is asked while either is set. The first ends with Black's first move.
inline bool in_book = false, book_enabled = true;

// Whether the last move set Rep, which the game position never keeps: a search would see nothing
// but draws. This is the search's rough rule, and no ground for a claim.
inline bool last_move_repeated = false;

void new_game();

// The side that "white" or "black" has named since the game position last changed. Where no pawn
// stands on a2, xboard gives Black the move of an edited position this way, and not by "a2a3".
inline std::optional<colour> named_side;

// Starts a game from the edit boards, with named_side to move, or else the same side as now. When
// they hold no valid position, returns false and `pos` is unusable.
[[nodiscard]] bool begin_edited_game();

// Puts a built-in position on the board and leaves the record of moves as it is. Changes nothing
// when there is no valid position in that slot.
[[nodiscard]] bool load_test_position(int slot);

enum move_source {
    OWN_MOVE,            // leaves the evaluation's phase tables as they are
    REPLY_IN_TURN,       // clears the evaluation's hashes if the phase has changed since OWN_MOVE
    MOVE_BETWEEN_TURNS,  // always clears them
};

// The move must be one of root_lists.
void playmove(move_word move, move_source source);

enum takeback_reason : bool { GAME_TAKEBACK, PONDER_TAKEBACK };

// Does nothing when no move has been played.
void backmove(takeback_reason reason);

// The legal move with this coordinate text, or NO_MOVE. It is looked for in the position that the
// interface has, which while pondering is the one before the predicted move.
move_word match_move_text(std::string_view text);

// How often the game position has stood on the board by the rules of chess, counting this time.
int count_occurrences();

}  // namespace morvane
