#include <gmock/gmock.h>

#include <cerrno>

#include "logs/log_files.h"
#include "logs/output.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

TEST(Logs, AppendTextsAsTheyStand) {
    log_flow("100%s %n\n", STAMPED);
    log_flow("more", UNSTAMPED);
    log_stdin("e2e4", UNSTAMPED);
    EXPECT_THAT(read_log("flow.1"),
                testing::MatchesRegex("===> [0-9:]{8}\\.[0-9]{1,3} <===\n100%s %n\nmore"));
    EXPECT_EQ(read_log("stdin.1"), "e2e4\n");
}

TEST(Logs, ErrorEntryReportsErrnoOnce) {
    errno = ENOENT;
    log_stdout("leaves errno alone", STAMPED);
    log_err("first", UNSTAMPED);
    log_err("second", UNSTAMPED);
    EXPECT_EQ(read_log("err.1"),
              "-- perror(): No such file or directory -- first -- perror(): Success -- second ");
}

TEST(Output, TextsAreNeverFormats) {
    testing::internal::CaptureStdout();
    send_line("%s%n\n");
    send_error("unknown command", "%d");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "%s%n\ntelluser <<*>> Error (unknown command): %d <<*>>\n");
}

TEST(TextBuffer, CutsOffWhatDoesNotFit) {
    text_buffer text = formatted("%4000d", 1);
    text.add("%4000d", 2);
    text.add("x");
    EXPECT_EQ(std::string_view(text).size(), 4095);
}

}  // namespace
}  // namespace morvane
