// A searcher's messages, and the window in which it can show them.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_window.h"

namespace morvane {

// The lines and the view on them, with or without a window. Any thread may use it.
class message_lines final : public window_contents {
public:
    explicit message_lines(std::string_view title) { append(title); }

    // Scrolls to the new line when the view follows. Does nothing once the lines are freed.
    void append(std::string_view text);

    void FreeMessageLines();

    void resize(const window_size& size) override;
    void scroll(scroll_axis axis, scroll_request request, int track_position) override;
    text_page page() override;

private:
    void ScrollMessageLog(scroll_request request, int track_position);
    bool last_line_is_in_view() const;

    std::mutex mutex;
    std::vector<std::string> lines;
    bool freed = false;
    scroll_range vertical, horizontal;
    bool asked_to_follow = true;
};

// Columns of three windows, each further column a little to the left and lower.
window_settings searcher_window(int searcher, bool shown);

// Starts this process's log and its window. `on_close` is called, on the window's thread, when a
// shown window has been closed. Without a display the lines are only collected.
bool StartMessageLog(int searcher, bool shown, void (*on_close)());

// Returns the text, to be passed on to another output.
std::string_view AppendMessageLog(std::string_view text);

}  // namespace morvane
