/*
 * Plays a list of timed steps into the same command slot that the input thread uses. A thread
 * wakes every tick and lets run_script_step post the front step once its delay has passed since
 * last_input_ms. The input thread sets that time too, so a line from the interface puts the next
 * step off.
 */
#include "engine/scripts.h"

#include <array>

#include "engine/handover.h"
#include "engine/input.h"
#include "platform/clock.h"
#include "platform/threads.h"

namespace morvane {
namespace {

constexpr int SCRIPT_TICK_MS = 1000;

// clang-format off
constexpr script_step AUTOTUNE_STEPS[] = {
    {8000, CMD_FORCE},
    {8000, CMD_LOAD, 13}, {600000, CMD_FORCE},
    {8000, CMD_LOAD, 31}, {600000, CMD_FORCE},
    {8000, CMD_LOAD, 42}, {600000, CMD_FORCE},
    {8000, CMD_LOAD, 50}, {600000, CMD_FORCE},
    {8000, CMD_LOAD, 62}, {600000, CMD_FORCE},
    {8000, CMD_LOAD, 2},  {600000, CMD_FORCE},
    {8000, CMD_LOAD, 2},  {600000, CMD_FORCE},
    {8000, CMD_NEW}, {8000, CMD_GO}, {600000, CMD_FORCE},
    {8000, CMD_QUIT},
};

constexpr int FIRST_LAPUCE2_SLOT = 31;
// One entry for each slot from 31 to 65, as the delay between loading it and the "force" after it:
// the fifth, 1500, gives slot 35 a delay of 1500000 ms.
constexpr std::array LAPUCE2_THINKING_SECONDS = {
    900, 900, 900,  900,  1500, 900,  1500, 1500, 900, 1500,
    900, 900, 1500, 1500, 300,  150,  150,  900,  900, 900,
    900, 900, 1500, 900,  1500, 1500, 900,  300,  600, 900,
    900, 900, 900,  1500, 1500,
};
// clang-format on

constexpr auto LAPUCE2_STEPS = [] {
    // Two steps for each of the 35 positions, two before them and the "quit" at the end make 73.
    std::array<script_step, 2 * LAPUCE2_THINKING_SECONDS.size() + 3> steps{};
    auto next = steps.begin();
    *next++ = {5000, CMD_FORCE};
    *next++ = {2500, CMD_ST, 1'000'000};
    for (int slot = FIRST_LAPUCE2_SLOT; const std::int64_t seconds : LAPUCE2_THINKING_SECONDS) {
        *next++ = {slot == FIRST_LAPUCE2_SLOT ? 2500 : 5000, CMD_LOAD, slot};
        *next++ = {seconds * 1000, CMD_FORCE};
        ++slot;
    }
    *next = {5000, CMD_QUIT};
    return steps;
}();

// Set before the script's thread starts, and that thread's from then on.
script script_cursor;

// Never cleared, because every script ends with "quit".
thread_id script_thread_id = NO_THREAD;

void script_thread() {
    while (!script_cursor.empty()) {
        sleep_ms(SCRIPT_TICK_MS);
        run_script_step(script_cursor, clock_ms());
    }
}

}  // namespace

constinit const script autotune_script = AUTOTUNE_STEPS, lapuce2_script = LAPUCE2_STEPS;

bool start_script(script steps) {
    if (script_thread_id != NO_THREAD) return false;
    // Must come before the thread starts, since that thread reads it at once. If the start fails,
    // the id stays NO_THREAD and a later call may try again.
    script_cursor = steps;
    script_thread_id = start_thread(script_thread);
    return script_thread_id != NO_THREAD;
}

bool run_script_step(script& steps, std::int64_t now_ms) {
    if (steps.empty() || now_ms < last_input_ms + steps.front().delay_ms) return false;
    // Set before posting, which can block until the command before is finished, so the next delay
    // runs from this reading of the clock.
    last_input_ms = now_ms;
    post_command(steps.front().code, steps.front().argument);
    steps = steps.subspan(1);
    return true;
}

}  // namespace morvane
