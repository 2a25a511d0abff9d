// The scripts and the watchdogs, with time made to pass at once.

#include <gtest/gtest.h>

#include <cstdio>
#include <future>

#include "engine/handover.h"
#include "engine/input.h"
#include "engine/scripts.h"
#include "engine/shutdown.h"

namespace morvane {
namespace {

// Each command with the time it came at, as "seconds:code/argument".
std::string run_script(script steps) {
    std::string commands;
    // Delays count from the last input as well as from the previous step, so a time left by
    // another test would shift every step.
    last_input_ms = 0;
    // Time moves in half seconds, fine enough for steps that fall on whole seconds.
    for (std::int64_t now = 0; !steps.empty(); now += 500) {
        if (!run_script_step(steps, now)) continue;
        const command& given = pending_command();
        commands += std::to_string(now / 1000) + ':' + std::to_string(given.code) + '/' +
                    std::to_string(given.arg[0]) + ' ';
        // Frees the single pending slot for the next step.
        finish_command();
    }
    return commands;
}

TEST(Scripts, RunToTheirQuit) {
    EXPECT_EQ(run_script(autotune_script),
              "8:5/0 16:28/13 616:5/0 624:28/31 1224:5/0 1232:28/42 1832:5/0 1840:28/50 2440:5/0 "
              "2448:28/62 3048:5/0 3056:28/2 3656:5/0 3664:28/2 4264:5/0 4272:1/0 4280:13/0 "
              "4880:5/0 4888:3/0 ");

    const std::string lapuce2 = run_script(lapuce2_script);
    EXPECT_TRUE(lapuce2.starts_with("5:5/0 7:9/1000000 10:28/31 910:5/0 915:28/32 ")) << lapuce2;
    EXPECT_TRUE(lapuce2.ends_with(" 33780:28/65 35280:5/0 35285:3/0 ")) << lapuce2;
}

// The first step waits 8 s; input at 5000 ms moves it from 8000 to 13000.
TEST(Scripts, InputPutsOffAStep) {
    script steps = autotune_script;
    last_input_ms = 5000;
    EXPECT_FALSE(run_script_step(steps, 12999));
    ASSERT_TRUE(run_script_step(steps, 13000));
    finish_command();
}

// Both threads number their commands from 0. One that was lost or overwritten would break its
// sequence or keep the loop from reaching 4000.
TEST(Scripts, StepsAndInputNeverOverwriteEachOther) {
    constexpr int EACH = 2000;
    const auto scripted = std::async(std::launch::async, [] {
        for (int i = 0; i < EACH; ++i) {
            const script_step step = {0, CMD_LOAD, i};
            script steps(&step, 1);
            // With no delay, a step is due at the very time of the last input.
            run_script_step(steps, last_input_ms);
        }
    });
    const auto typed = std::async(std::launch::async, [] {
        for (int i = 0; i < EACH; ++i) post_command({"time", CMD_TIME, {i}});
    });
    for (int loads = 0, times = 0; loads + times < 2 * EACH; finish_command()) {
        wait_for_command();
        EXPECT_EQ(pending_command().arg[0], pending_command().code == CMD_LOAD ? loads++ : times++);
    }
}

// Writes to stderr, where death tests look for their pattern. The total grows only in the child
// process, so each test starts from 0.
void note_pause(std::int64_t milliseconds) {
    static std::int64_t total = 0;
    std::fprintf(stderr, "<%d>", static_cast<int>(total += milliseconds));
}

TEST(WatchdogDeathTest, EndsAProcessThatDoesNotQuit) {
    // Anchored at the end only, so the minute may be made of several pauses; the kill timer must
    // make exactly one.
    EXPECT_EXIT(quit_watchdog_thread(note_pause), testing::ExitedWithCode(1), "<60000>$");
    EXPECT_EXIT(kill_timer_thread(note_pause), testing::ExitedWithCode(0), "^<5000>$");
}

}  // namespace
}  // namespace morvane
