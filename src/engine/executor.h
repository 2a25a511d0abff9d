// Carrying out commands, always on the main thread: between turns, while the turn waits for the
// opponent, or in the middle of a search.
//
// A search must find its position as it left it. So a command that changes the position only stops
// a busy engine and is held: it stays pending, and is taken up again once the search has returned.
#pragma once

namespace morvane {

enum command_outcome {
    COMMAND_DONE,         // or there was none
    COMMAND_HELD,         // ctl_stopnow is set, and the turn must answer it
    COMMAND_STARTS_TURN,  // only when the engine is idle
};

// Executes the pending command, if there is one.
command_outcome poll_command();

// Executes, one after another, the commands that have been given by now, until one is held. For a
// busy engine about to answer the interface, whose lines may have changed the game meanwhile.
command_outcome execute_given_commands();

}  // namespace morvane
