// A window that shows lines of text in a fixed-pitch font, with two scroll bars. It keeps no text
// and no position of its own: it reports what the user does, and asks what there is to show.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

enum scroll_axis { VERTICAL, HORIZONTAL };

// Up is also left, and down right.
enum scroll_request {
    SCROLL_LINE_UP = 0,
    SCROLL_LINE_DOWN = 1,
    SCROLL_PAGE_UP = 2,
    SCROLL_PAGE_DOWN = 3,
    SCROLL_THUMB_TRACK = 5,
    SCROLL_TOP = 6,
    SCROLL_BOTTOM = 7,
};

// In lines or characters: `page` of the units 0 to `maximum` are in view, from `position` on.
struct scroll_range {
    int maximum = 0, page = 0, position = 0;

    int last_position() const { return std::max(maximum + 1 - std::max(page, 1), 0); }
};

struct text_page {
    scroll_range vertical, horizontal;
    std::vector<std::string> lines;  // from the vertical position on
};

// In characters.
struct window_size {
    int rows, columns;
    int capital_halves;  // a capital letter's width, in half characters
};

// Called on the thread that runs the window.
class window_contents {
public:
    virtual void resize(const window_size& size) = 0;
    virtual void scroll(scroll_axis axis, scroll_request request, int track_position) = 0;
    virtual text_page page() = 0;

protected:
    ~window_contents() = default;
};

struct window_settings {
    std::string title;
    int x, y, width, height;  // pixels
    bool shown;
};

class text_window {
public:
    // Null without a display, and in a build without a window system.
    static std::unique_ptr<text_window> open(const window_settings& settings);

    virtual ~text_window() = default;

    // False when the system's default font stands in for bold Courier.
    virtual bool has_wanted_font() const = 0;

    // Serves the window until it is closed, which gives true, or until its display is lost.
    virtual bool run(window_contents& contents) = 0;

    // Has the page painted again soon. Any thread may call it.
    virtual void refresh() = 0;
};

}  // namespace morvane
