/*
 * Reads the system clock for the time of day and the steady clock for intervals.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace morvane {
namespace {

template <class Clock>
std::int64_t now_ms() {
    return std::chrono::floor<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t clock_ms() {
    // Fixed at the first call: with the system clock at 5000 and the steady one at 200 it is 4800,
    // and 50 ms later the result is 5050, wherever the system clock has been set.
    static const std::int64_t offset =
        now_ms<std::chrono::system_clock>() - now_ms<std::chrono::steady_clock>();
    return now_ms<std::chrono::steady_clock>() + offset;
}

std::uint64_t read_ticks() {
#if defined(__x86_64__)
    return __builtin_ia32_rdtsc();
#else
    return std::chrono::steady_clock::now().time_since_epoch().count();
#endif
}

wall_time local_wall_time() {
    const std::int64_t now = now_ms<std::chrono::system_clock>();
    // Seconds and milliseconds come from one reading, so they belong together: 12345 gives 12 and
    // 345.
    const std::time_t seconds = now / 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now % 1000)};
}

void sleep_ms(std::int64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace morvane
