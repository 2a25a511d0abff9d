// The one place where commands pass to the main thread. It holds a single command, which stays
// pending until the main thread is done with it, so that each command meets the engine as the one
// before has left it.
#pragma once

#include "engine/command.h"

namespace morvane {

// For any thread but the main one. Both wait until the command before has been finished.
void post_command(const command& next);
void post_command(command_code code, int argument);  // keeps the line of the command before

void wait_until_command_is_finished();

// For the reader of the interface's lines, around each wait for input, between lines or within
// one. In between it takes nothing in, so that `input_is_ready` tells whether more has come than
// it has handed over.
void begin_waiting_for_input(bool (*input_is_ready)());
void end_waiting_for_input();

// Cheap enough for the search.
bool command_is_pending();

// For the main thread.
void wait_for_command();
// Waits until a command is pending, or until none is on its way: every line that has come in by
// then has been handed over, and its command finished. Returns whether one is pending.
bool wait_for_command_already_given();
const command& pending_command();  // there must be one; valid until it is finished
void finish_command();

}  // namespace morvane
