// The clocks: milliseconds for budgets, processor ticks for fine timing, and the wall clock.
#pragma once

#include <cstdint>

namespace morvane {

// The time of day in milliseconds. It is read once and runs steadily from there, so that setting
// the machine's clock during a game does not cost the engine its move.
std::int64_t clock_ms();

inline std::int64_t clock_csec() { return clock_ms() / 10; }

// The processor's time-stamp counter. Its rate is constant but unknown.
std::uint64_t read_ticks();

struct wall_time {
    int hour, minute, second, millisecond;
};

wall_time local_wall_time();

void sleep_ms(std::int64_t milliseconds);

}  // namespace morvane
