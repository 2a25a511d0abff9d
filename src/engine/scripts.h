// Two timed sequences of commands that take the engine through the built-in positions unattended.
#pragma once

#include <cstdint>
#include <span>

#include "engine/command.h"

namespace morvane {

struct script_step {
    std::int64_t delay_ms;  // since the step before or the last input, whichever is later
    command_code code;
    int argument = 0;
};

using script = std::span<const script_step>;

extern const script autotune_script, lapuce2_script;

// Runs the script on a thread of its own. Returns false when one is running already.
bool start_script(script steps);

// Posts the first step if it is due by this reading of clock_ms, and then takes it off the script.
bool run_script_step(script& steps, std::int64_t now_ms);

}  // namespace morvane
