/*
 * Launches system programs as children and checks what reaches them and what comes back. One test
 * follows a shell from its first input to its exit, the others end a running child early or fail
 * to launch one.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/clock.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

std::string read_to_end(const os_handle& stream) {
    std::string text;
    // Stops at the end of the stream or on an error, so it blocks until the last writer has closed
    // its end.
    for (char next; read(stream.get(), &next, 1) == 1;) text += next;
    return text;
}

TEST(ChildProcess, GetsItsArgumentsDirectoryVariablesAndInputAsTheyAre) {
    const scratch_directory directory;
    setenv("REPLACED", "old", 1);
    setenv("KEPT", "kept", 1);
    // With -c, the argument behind the script becomes $0, so "a b;$x" comes back unchanged only if
    // nothing splits or expands it on the way.
    const auto child = child_process::launch(
        {"/bin/sh",
         directory.path(),
         {"-c", R"(read line; echo "$0|$line|$REPLACED|$KEPT"; echo oops >&2; : >here)", "a b;$x"},
         {"REPLACED=new"}});
    ASSERT_TRUE(child);
    // The shell waits in its read until a line arrives, so it cannot have finished yet.
    EXPECT_FALSE(child->has_ended());
    EXPECT_TRUE(child->write_input("hello\n"));
    EXPECT_EQ(read_to_end(child->output()), "a b;$x|hello|new|kept\n");
    EXPECT_EQ(read_to_end(child->error()), "oops\n");
    while (!process_has_ended(child->id())) sleep_ms(1);
    EXPECT_TRUE(exists(directory / "here"));
    EXPECT_FALSE(child->write_input("nobody reads this\n"));
}

TEST(ChildProcess, EndsWithItsObject) {
    auto child = child_process::launch({"/bin/sleep", "/", {"1000"}, {}});
    const process_id id = child->id();
    child.reset();
    // Asked once and without a wait, so the destructor may not return before the child is gone.
    EXPECT_TRUE(process_has_ended(id));
}

TEST(ChildProcess, ReportsAMissingProgramOrDirectory) {
    EXPECT_FALSE(child_process::launch({"/no/such/program", "/", {}, {}}));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(child_process::launch({"/bin/sh", "/no/such/directory", {}, {}}));
}

}  // namespace
}  // namespace morvane
