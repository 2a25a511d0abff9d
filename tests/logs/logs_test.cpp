#include <gmock/gmock.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "logs/log_files.h"
#include "logs/output.h"
#include "support/scratch_directory.h"

namespace {

// Bytes that the disk of the logs still takes.
std::size_t room_on_disk = SIZE_MAX;

}  // namespace

// Takes the place of the C library's in this test program, to fill the disk at a given byte.
extern "C" ssize_t writev(int file, const iovec* parts, int count) {
    std::vector<iovec> fitting;
    std::size_t room = room_on_disk;
    for (const iovec& part : std::span(parts, count)) {
        fitting.push_back({part.iov_base, std::min(part.iov_len, room)});
        room -= fitting.back().iov_len;
    }
    if (room == room_on_disk && room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const auto written = syscall(SYS_writev, file, fitting.data(), fitting.size());
    if (written > 0 && room_on_disk != SIZE_MAX) room_on_disk -= written;
    return written;
}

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

// On a full disk the entry with the reason is the one that finds no room; the clean-up after it
// makes some, and the next entry must take it along.
TEST(Logs, ErrorEntryThatFindsNoRoomGoesInFrontOfTheNext) {
    const std::string reason = "-- perror(): No space left on device -- create_dat_entry() 02\n ";
    const std::string whole = reason + "-- perror(): Success -- add_pgn_file() 02\n ";
    const std::string own_logs = log_dir;
    for (const std::size_t room : {0, 1, 30, 90}) {
        SCOPED_TRACE(room);
        const scratch_directory logs;
        log_dir = logs.path();
        room_on_disk = room;
        errno = ENOSPC;
        log_err("create_dat_entry() 02\n", UNSTAMPED);
        EXPECT_EQ(errno, 0);
        EXPECT_EQ(read_log("err.1"), reason.substr(0, room));
        EXPECT_EQ(unwritten_errors(), reason.substr(std::min(room, reason.size())));
        log_err("add_pgn_file() 02\n", UNSTAMPED);  // still no room beyond `room`
        room_on_disk = SIZE_MAX;
        log_err("", UNSTAMPED);
        EXPECT_EQ(read_log("err.1"), whole + "-- perror(): Success --  ");
        EXPECT_EQ(unwritten_errors(), "");
    }
    log_dir = own_logs;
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
