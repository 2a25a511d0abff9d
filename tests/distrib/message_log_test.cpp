/*
 * Checks the scrolling text buffer behind a searcher's window, through what its page shows after
 * appends, scrolls and resizes, and the place where each such window stands.
 */
#include "distrib/message_log.h"

#include <gmock/gmock.h>

#include <thread>

namespace morvane {
namespace {

using testing::ElementsAre;

// A title and lines 1 to 9, of which three fit the window.
class MessageLog : public testing::Test {
protected:
    MessageLog() {
        log.resize({.rows = 3, .columns = 50, .capital_halves = 2});
        for (int line = 1; line <= 9; ++line) log.append(std::to_string(line) + '\n');
    }

    int top() { return log.page().vertical.position; }

    message_lines log{"title"};
};

TEST_F(MessageLog, FollowsNewLinesOnlyWhileTheViewIsAtTheEnd) {
    EXPECT_THAT(log.page().lines, ElementsAre("7", "8", "9"));
    log.scroll(VERTICAL, SCROLL_LINE_UP, 0);
    // Eleven lines now allow a top of 8, but the view stays at 6. Paging down returns it to the
    // end, where the next append moves it to 9.
    log.append("10");
    EXPECT_EQ(top(), 6);
    log.scroll(VERTICAL, SCROLL_PAGE_DOWN, 0);
    log.append("11");
    EXPECT_THAT(log.page().lines, ElementsAre("9", "10", "11"));
}

TEST_F(MessageLog, KeepsEveryScrollWithinTheText) {
    const struct {
        scroll_request request;
        int track, top;
    } steps[] = {{SCROLL_LINE_DOWN, 0, 7},    {SCROLL_PAGE_UP, 0, 4},   {SCROLL_TOP, 0, 0},
                 {SCROLL_LINE_UP, 0, 0},      {SCROLL_PAGE_DOWN, 0, 3}, {SCROLL_THUMB_TRACK, 5, 5},
                 {SCROLL_THUMB_TRACK, -9, 0}, {SCROLL_BOTTOM, 0, 7}};
    // The steps build on one another, starting from 7. A page is three lines, so paging up gives
    // 4.
    for (const auto& step : steps) {
        log.scroll(VERTICAL, step.request, step.track);
        EXPECT_EQ(top(), step.top) << step.request;
    }
    log.scroll(HORIZONTAL, SCROLL_PAGE_DOWN, 0);
    EXPECT_EQ(log.page().horizontal.position, 15);

    // Twenty rows hold the whole text, so the top must fall back to 0.
    log.resize({.rows = 20, .columns = 100, .capital_halves = 2});
    EXPECT_EQ(log.page().lines.front(), "title");
    EXPECT_EQ(log.page().horizontal.position, 0);
}

TEST_F(MessageLog, SurvivesAppendsWhileItIsFreed) {
    std::thread writer([&] {
        for (int line = 0; line < 5000; ++line) log.append("more");
    });
    log.FreeMessageLines();
    // Joined before the check, so that lines appended after the freeing would show.
    writer.join();
    EXPECT_TRUE(log.page().lines.empty());
}

TEST(SearcherWindow, StandsInColumnsOfThree) {
    EXPECT_THAT(searcher_window(1, true),
                testing::FieldsAre("Morvane searcher 1", 80, 30, 1200, 300, true));
    EXPECT_THAT(searcher_window(6, false),
                testing::FieldsAre("Morvane searcher 6", 0, 660, 1200, 300, false));
}

}  // namespace
}  // namespace morvane
