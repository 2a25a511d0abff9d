/*
 * Collects a searcher's messages and shows them in a window that runs on its own thread.
 * AppendMessageLog adds a line under the mutex of message_lines and then asks the window to
 * refresh; the window takes its text and scroll state from the same object under the same mutex.
 * StartMessageLog must set the lines, the settings and the callback before it starts the thread,
 * which reads them without a lock.
 */
#include "distrib/message_log.h"

#include <algorithm>
#include <atomic>

#include "logs/log_files.h"
#include "platform/child_process.h"
#include "platform/threads.h"

namespace morvane {
namespace {

// The widest line that the horizontal scroll bar allows for.
constexpr int WIDEST_CAPITALS = 22, WIDEST_OTHERS = 40, MARGINS = 2;

// Both live until the process ends, so that an append never races with their destruction.
message_lines* own_lines = nullptr;
// Null until the window thread has opened its window; lines appended before that are only
// collected. It is atomic because other threads read it.
std::atomic<text_window*> own_window = nullptr;

window_settings own_settings;
void (*report_closing)() = nullptr;

// Requests may overshoot, since the clamp at the end puts them right: with position 5, page 10 and
// last position 12, a page down gives 15 and then 12. last_position() must not be negative.
void move_view(scroll_range& range, scroll_request request, int track_position) {
    switch (request) {
        case SCROLL_LINE_UP: --range.position; break;
        case SCROLL_LINE_DOWN: ++range.position; break;
        case SCROLL_PAGE_UP: range.position -= range.page; break;
        case SCROLL_PAGE_DOWN: range.position += range.page; break;
        case SCROLL_THUMB_TRACK: range.position = track_position; break;
        case SCROLL_TOP: range.position = 0; break;
        case SCROLL_BOTTOM: range.position = range.maximum; break;
    }
    range.position = std::clamp(range.position, 0, range.last_position());
}

void MessageLogThread() {
    text_window* const window = text_window::open(own_settings).release();
    if (!window) return;
    own_window = window;
    if (!window->has_wanted_font())
        log_err("==%%> WndProc,WM_CREATE: CreateFont failed.\n", STAMPED);
    // A window whose display has gone has not been closed: the searcher goes on without it. Nor
    // can anybody close a hidden window.
    if (!window->run(*own_lines) || !own_settings.shown) return;
    own_lines->FreeMessageLines();
    report_closing();
}

}  // namespace

void message_lines::append(std::string_view text) {
    const std::lock_guard lock(mutex);
    if (freed) return;
    // Asked before the line is added, because the new line itself would push the end out of view.
    const bool following = asked_to_follow || last_line_is_in_view();
    // "Done.\r\n" is stored as "Done.". For a text of line breaks only, npos + 1 wraps to 0 and an
    // empty line is stored.
    lines.emplace_back(text.substr(0, text.find_last_not_of("\r\n") + 1));
    vertical.maximum = static_cast<int>(lines.size()) - 1;
    if (following) ScrollMessageLog(SCROLL_BOTTOM, 0);
}

// Assigning a new vector gives the memory back, which clear() need not do. The vertical range is
// reset with it because page() uses its position as an index into the lines.
void message_lines::FreeMessageLines() {
    const std::lock_guard lock(mutex);
    freed = true;
    lines = std::vector<std::string>();
    vertical = {};
}

void message_lines::resize(const window_size& size) {
    const std::lock_guard lock(mutex);
    vertical.page = size.rows;
    horizontal.page = size.columns;
    // Multiplying before halving keeps the odd half: 3 halves give 66 / 2 + 42 = 75.
    horizontal.maximum = WIDEST_CAPITALS * size.capital_halves / 2 + WIDEST_OTHERS + MARGINS;
    // A larger page lowers the last position, so the old position may now lie beyond it.
    for (scroll_range* range : {&vertical, &horizontal})
        range->position = std::min(range->position, range->last_position());
}

void message_lines::scroll(scroll_axis axis, scroll_request request, int track_position) {
    const std::lock_guard lock(mutex);
    if (axis == VERTICAL)
        ScrollMessageLog(request, track_position);
    else
        move_view(horizontal, request, track_position);
}

text_page message_lines::page() {
    const std::lock_guard lock(mutex);
    // One line more than fits, of which the top shows.
    const auto first = lines.begin() + vertical.position;
    // With 12 lines, position 5 and a page of 10, this is min(11, 7) = 7.
    const auto count = std::min<std::ptrdiff_t>(vertical.page + 1, lines.end() - first);
    return {vertical, horizontal, {first, first + count}};
}

// The caller holds the mutex, which is not recursive, so this must not lock it. Scrolling up ends
// the following of new lines, and going to the bottom resumes it.
void message_lines::ScrollMessageLog(scroll_request request, int track_position) {
    move_view(vertical, request, track_position);
    switch (request) {
        case SCROLL_LINE_UP:
        case SCROLL_PAGE_UP:
        case SCROLL_TOP: asked_to_follow = false; break;
        case SCROLL_LINE_DOWN:
        case SCROLL_PAGE_DOWN: asked_to_follow |= vertical.page == vertical.maximum; break;
        case SCROLL_BOTTOM: asked_to_follow = true; break;
        case SCROLL_THUMB_TRACK: break;
    }
}

bool message_lines::last_line_is_in_view() const {
    return vertical.position >= vertical.last_position();
}

// Searcher 5 has place 4, hence column 1 and row 1: x = 80 - 80 = 0 and y = 30 + 300 + 30 = 360.
window_settings searcher_window(int searcher, bool shown) {
    constexpr int WIDTH = 1200, HEIGHT = 300, PER_COLUMN = 3, LEFT = 80, TOP = 30;
    const int place = std::max(searcher - 1, 0);
    const int column = place / PER_COLUMN, row = place % PER_COLUMN;
    return {.title = formatted("Morvane searcher %d", searcher).c_str(),
            .x = LEFT - LEFT * column,
            .y = TOP + HEIGHT * row + TOP * column,
            .width = WIDTH,
            .height = HEIGHT,
            .shown = shown};
}

bool StartMessageLog(int searcher, bool shown, void (*on_close)()) {
    own_lines = new message_lines(
        formatted("<=========================> Searcher no %d (pid=%d) thread messages "
                  "<===========================>",
                  searcher, own_process_id()));
    own_settings = searcher_window(searcher, shown);
    report_closing = on_close;
    if (start_thread(MessageLogThread) != NO_THREAD) return true;
    log_err("Failed to create thread\n", UNSTAMPED);
    return false;
}

// The line is added before the refresh, so that the redraw can find it. Before StartMessageLog the
// text is just handed back.
std::string_view AppendMessageLog(std::string_view text) {
    if (own_lines) own_lines->append(text);
    if (text_window* const window = own_window) window->refresh();
    return text;
}

}  // namespace morvane
