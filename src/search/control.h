// The flags through which the engine steers a search, and the search's one way back up.
#pragma once

#include <atomic>

namespace morvane {

// A value that several threads or processes read and write, and that orders nothing else.
template <class T>
class relaxed {
public:
    operator T() const { return value.load(std::memory_order_relaxed); }
    relaxed& operator=(T wanted) {
        value.store(wanted, std::memory_order_relaxed);
        return *this;
    }
    T operator++() { return value.fetch_add(1, std::memory_order_relaxed) + 1; }

private:
    std::atomic<T> value;
};

using control_flag = relaxed<bool>;

// Where the engine's turn stands.
inline control_flag ctl_thinking;   // searching for its own move
inline control_flag ctl_pondering;  // the predicted reply is on the board
inline control_flag ctl_waiting;    // not searching, and waiting for the reply

// Why the search must end.
inline control_flag ctl_stopnow;       // a command wants it
inline control_flag ctl_exit_to_main;  // and the turn ends with it
inline control_flag ctl_time_elapsed;  // the move's time is used up
inline control_flag ctl_dist_stop;     // a searcher's job is no longer wanted

// Modes.
inline control_flag ctl_force;         // the engine plays no moves of its own
inline control_flag ctl_xboard;        // an interface is listening, not a person
inline control_flag ctl_timed;         // the interface has told the time
inline control_flag ctl_ics;           // playing on a chess server
inline control_flag ctl_distribution;  // "-par" was given
inline control_flag ctl_client;        // this process is a searcher

inline bool is_group_master() { return ctl_distribution && !ctl_client; }

inline bool search_is_stopping() { return ctl_stopnow || ctl_time_elapsed; }

// Handed down once at start-up. Both are called in the middle of a search, on its thread, and must
// leave the position alone. A searcher's search never calls them.
struct command_hooks {
    bool (*command_is_waiting)() = [] { return false; };
    void (*poll_command)() = [] {};
};

inline command_hooks search_hooks;

}  // namespace morvane
