// The engine's turn: find a move, play it, ponder or wait, take the reply, and so on round.
#pragma once

namespace morvane {

inline bool ponder_enabled = false;

// Starts by thinking on the game position. Returns when the game is over or a command has ended the
// turn; that command is then still pending, the predicted move is off the board and the engine is
// idle.
void think_or_ponder();

}  // namespace morvane
