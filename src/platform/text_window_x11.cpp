// The text window on X11.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/os_handle.h"
#include "platform/text_window.h"

namespace morvane {
namespace {

constexpr int BAR_WIDTH = 15, SHORTEST_THUMB = 12;
constexpr int FONT_POINTS = 8;
constexpr int LINES_PER_WHEEL_STEP = 3;
constexpr unsigned WHEEL_UP = 4, WHEEL_DOWN = 5, WHEEL_LEFT = 6, WHEEL_RIGHT = 7;

// In pixels along the bar: an arrow button at either end, and the thumb in the trough between.
struct scroll_bar {
    int length, last_position;
    int thumb_length, travel, thumb_start;

    scroll_bar(int pixels, const scroll_range& range)
        : length(pixels), last_position(range.last_position()) {
        const int trough = std::max(length - 2 * BAR_WIDTH, 0);
        // With 330 pixels, maximum 99 and page 25, the trough has 300 pixels, the thumb 300 * 25 /
        // 100 = 75 and travel 225. The lower bound keeps the thumb of a long text large enough to
        // grasp, the upper one keeps it inside a short trough.
        thumb_length =
            std::min(std::max(trough * range.page / (range.maximum + 1), SHORTEST_THUMB), trough);
        travel = trough - thumb_length;
        // In the same example last_position is 75, and position 30 puts the thumb at 15 + 90 =
        // 105.
        thumb_start = BAR_WIDTH + scaled(range.position, travel, last_position);
    }

    scroll_request request_at(int pixel) const {
        if (pixel < BAR_WIDTH) return SCROLL_LINE_UP;
        if (pixel >= length - BAR_WIDTH) return SCROLL_LINE_DOWN;
        if (pixel < thumb_start) return SCROLL_PAGE_UP;
        return pixel < thumb_start + thumb_length ? SCROLL_THUMB_TRACK : SCROLL_PAGE_DOWN;
    }

    // The inverse of thumb_start: 105 gives position 30 again. A pixel outside the trough can give
    // a position outside the range, which is passed on as it is.
    int position_of_thumb_at(int pixel) const {
        return scaled(pixel - BAR_WIDTH, last_position, travel);
    }

    // Adding half the divisor rounds values from 0 up to the nearest, and 64 bits keep the product
    // from overflowing. A divisor of 0 means that there is nothing to scroll, or no room to move.
    static int scaled(std::int64_t value, int by, int per) {
        return per == 0 ? 0 : static_cast<int>((value * by + per / 2) / per);
    }
};

// Runs the window on one thread: events change the state or go to the contents as requests, then
// the page is fetched and painted whole. Only refresh is meant for other threads. closed may turn
// true inside an Xlib call, when the display is lost; closed_by_user tells the other case apart.
class x11_window final : public text_window {
public:
    x11_window(Display* connection, const window_settings& settings)
        : display(connection), width(settings.width), height(settings.height) {
        // Xlib's own answer to an error, or to losing the display, is to end the process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSetIOErrorHandler([](Display*) { return 0; });
        XSetIOErrorExitHandler(
            display, [](Display*, void* self) { static_cast<x11_window*>(self)->closed = true; },
            this);

        window = XCreateSimpleWindow(display, DefaultRootWindow(display), settings.x, settings.y,
                                     width, height, 0, black, white);
        XSelectInput(display, window,
                     ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                         Button1MotionMask);
        describe_to_window_manager(settings);
        choose_font();
        if (settings.shown) XMapWindow(display, window);
    }

    ~x11_window() override {
        // A font got from XQueryFont was not loaded by this object, so only its description is
        // freed.
        if (font) has_courier ? XFreeFont(display, font) : XFreeFontInfo(nullptr, font, 1);
        XFreeGC(display, pen);
        XCloseDisplay(display);
    }

    bool is_usable() const { return font && wake_up; }

    bool has_wanted_font() const override { return has_courier; }

    bool run(window_contents& contents) override {
        report_size(contents);
        // Handles the pending events before painting once, so a burst of them costs one picture.
        // Expose needs no case of its own, as each round paints while the window is mapped.
        while (!closed) {
            while (!closed && XPending(display)) handle_next_event(contents);
            if (mapped && !closed) paint(contents.page());
            // Painting may have let Xlib read events into its own queue, where poll on the
            // connection cannot see them. XPending also sends off the buffered requests.
            if (!XPending(display) && !closed) wait_for_news();
        }
        if (closed_by_user) {
            // Takes the window off the screen while this object lives on. If it is destroyed
            // already, the error handler swallows the error.
            XDestroyWindow(display, window);
            XFlush(display);
        }
        return closed_by_user;
    }

    // Writes to the eventfd and makes no Xlib call. Several calls before the next wake-up add up
    // in the counter and lead to one painting.
    void refresh() override { eventfd_write(wake_up.get(), 1); }

private:
    struct thumb_grip {
        scroll_axis axis;
        int offset;  // of the pointer from the thumb's start
    };

    void describe_to_window_manager(const window_settings& settings) {
        std::string title = settings.title;
        XClassHint window_class{title.data(), title.data()};
        XSizeHints place{};
        place.flags = USPosition | USSize;
        XStoreName(display, window, title.c_str());
        XSetClassHint(display, window, &window_class);
        XSetWMNormalHints(display, window, &place);
        // With this the close button sends a ClientMessage; without it the window manager may cut
        // the connection.
        XSetWMProtocols(display, window, &close_button, 1);
    }

    void choose_font() {
        const int screen = DefaultScreen(display);
        // 1080 pixels on 286 mm make 95.9 to the inch, so 8 points become 10.66, rounded to 11
        // pixels. The lower bound of 1 avoids a division by zero when a display reports no height
        // in millimetres.
        const double pixels_per_inch =
            25.4 * DisplayHeight(display, screen) / std::max(DisplayHeightMM(display, screen), 1);
        const int pixels = static_cast<int>(std::lround(FONT_POINTS * pixels_per_inch / 72));
        const std::string name =
            "-*-courier-bold-r-normal--" + std::to_string(pixels) + "-*-*-*-*-*-iso8859-1";
        font = XLoadQueryFont(display, name.c_str());
        has_courier = font != nullptr;
        // The fallback only describes the font that the pen already uses.
        if (has_courier)
            XSetFont(display, pen, font->fid);
        else
            font = XQueryFont(display, XGContextFromGC(pen));
    }

    unsigned long grey(unsigned short level) const {
        XColor colour{0, level, level, level, 0, 0};
        const Colormap colours = DefaultColormap(display, DefaultScreen(display));
        return XAllocColor(display, colours, &colour) ? colour.pixel : white;
    }

    // At least 1, as report_size divides by it.
    int character_width() const { return std::max(XTextWidth(font, "x", 1), 1); }
    int line_height() const { return std::max(font->ascent + font->descent, 1); }

    // Of the area for the text, and so of the bar beside it.
    int extent(scroll_axis axis) const {
        // A window 600 pixels wide leaves 585 for text; one narrower than the bar gives 0.
        return std::max((axis == VERTICAL ? height : width) - BAR_WIDTH, 0);
    }

    scroll_bar bar(scroll_axis axis, const text_page& page) const {
        return {extent(axis), axis == VERTICAL ? page.vertical : page.horizontal};
    }

    // Input.

    void wait_for_news() const {
        pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {wake_up.get(), POLLIN, 0}};
        poll(sources, std::size(sources), -1);
        eventfd_t count = 0;
        // The descriptor is non-blocking, so this returns at once when only X had news. Reading
        // sets the counter back to 0, without which the next poll would not wait.
        eventfd_read(wake_up.get(), &count);
    }

    void report_size(window_contents& contents) const {
        const bool fixed_pitch = XTextWidth(font, "W", 1) == XTextWidth(font, "i", 1);
        // In a proportional font a capital counts as one and a half characters.
        contents.resize({extent(VERTICAL) / line_height(), extent(HORIZONTAL) / character_width(),
                         fixed_pitch ? 2 : 3});
    }

    // XNextEvent blocks on an empty queue, so call this only after XPending has found something.
    void handle_next_event(window_contents& contents) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify: mapped = true; break;
            case UnmapNotify: mapped = false; break;
            case DestroyNotify: closed = closed_by_user = true; break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == close_button)
                    closed = closed_by_user = true;
                break;
            case ConfigureNotify:
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                report_size(contents);
                break;
            case ButtonPress: press(event.xbutton, contents); break;
            case ButtonRelease: grip.reset(); break;
            case MotionNotify: drag(event.xmotion, contents); break;
        }
    }

    void press(const XButtonEvent& event, window_contents& contents) {
        if (event.button >= WHEEL_UP && event.button <= WHEEL_RIGHT) {
            const bool back = event.button == WHEEL_UP || event.button == WHEEL_LEFT;
            for (int line = 0; line < LINES_PER_WHEEL_STEP; ++line)
                contents.scroll(event.button <= WHEEL_DOWN ? VERTICAL : HORIZONTAL,
                                back ? SCROLL_LINE_UP : SCROLL_LINE_DOWN, 0);
            return;
        }
        const bool beside_text = event.x >= extent(HORIZONTAL);
        const bool below_text = event.y >= extent(VERTICAL);
        // The two are equal when the pointer is in the text (both false) or in the corner between
        // the bars (both true).
        if (event.button != Button1 || beside_text == below_text) return;

        const scroll_axis axis = beside_text ? VERTICAL : HORIZONTAL;
        const int pixel = beside_text ? event.y : event.x;
        const scroll_bar pressed = bar(axis, contents.page());
        const scroll_request request = pressed.request_at(pixel);
        // Taking the thumb scrolls nothing yet. It notes the offset, so that the thumb does not
        // jump to the pointer at the first motion.
        if (request == SCROLL_THUMB_TRACK)
            grip = {axis, pixel - pressed.thumb_start};
        else
            contents.scroll(axis, request, 0);
    }

    void drag(const XMotionEvent& event, window_contents& contents) const {
        if (!grip) return;
        // Seized at pixel 120 with the thumb at 105, the offset is 15; at pixel 135 the thumb
        // starts at 120, which is position 35 in scroll_bar's example.
        const int start = (grip->axis == VERTICAL ? event.y : event.x) - grip->offset;
        // The bar is worked out anew, as the text may have changed during the drag.
        contents.scroll(grip->axis, SCROLL_THUMB_TRACK,
                        bar(grip->axis, contents.page()).position_of_thumb_at(start));
    }

    // Painting, into a picture of the window first, so that nothing flickers.

    void paint(const text_page& page) const {
        const Pixmap picture = XCreatePixmap(display, window, width, height,
                                             DefaultDepth(display, DefaultScreen(display)));
        XSetForeground(display, pen, white);
        XFillRectangle(display, picture, pen, 0, 0, width, height);
        XSetForeground(display, pen, black);
        int baseline = font->ascent;
        for (const std::string& line : page.lines) {
            // Position 0 leaves a margin of one character. Position 3 with 8-pixel characters
            // starts at -16, so the line's third character is at the left edge.
            XDrawString(display, picture, pen, character_width() * (1 - page.horizontal.position),
                        baseline, line.data(), static_cast<int>(line.size()));
            baseline += line_height();
        }
        // Painted after the text, so that the bars cover the ends of long lines.
        paint_bar(picture, VERTICAL, bar(VERTICAL, page));
        paint_bar(picture, HORIZONTAL, bar(HORIZONTAL, page));
        XCopyArea(display, picture, window, pen, 0, 0, width, height, 0, 0);
        XFreePixmap(display, picture);
    }

    void paint_bar(Pixmap picture, scroll_axis axis, const scroll_bar& shape) const {
        const int edge = extent(axis == VERTICAL ? HORIZONTAL : VERTICAL);
        const auto point = [&](int along, int across) {
            const auto a = static_cast<short>(along), b = static_cast<short>(edge + across);
            return axis == VERTICAL ? XPoint{b, a} : XPoint{a, b};
        };
        const auto fill = [&](unsigned long colour, std::vector<XPoint> corners) {
            XSetForeground(display, pen, colour);
            XFillPolygon(display, picture, pen, corners.data(), static_cast<int>(corners.size()),
                         Convex, CoordModeOrigin);
        };
        const auto strip = [&](int from, int to, int margin) {
            return std::vector{point(from, margin), point(to, margin),
                               point(to, BAR_WIDTH - margin), point(from, BAR_WIDTH - margin)};
        };
        const auto arrow = [&](int tip, int base) {
            return std::vector{point(tip, BAR_WIDTH / 2), point(base, 2),
                               point(base, BAR_WIDTH - 3)};
        };
        // One bar width longer than the bar itself, which fills the corner too.
        fill(light_grey, strip(0, shape.length + BAR_WIDTH, 0));
        fill(dark_grey, arrow(4, BAR_WIDTH - 5));
        fill(dark_grey, arrow(shape.length - 4, shape.length - BAR_WIDTH + 5));
        if (shape.last_position > 0)
            fill(dark_grey, strip(shape.thumb_start, shape.thumb_start + shape.thumb_length, 2));
    }

    Display* const display;
    int width, height;
    bool mapped = false, closed = false, closed_by_user = false;
    const unsigned long black = BlackPixel(display, DefaultScreen(display));
    // Must be initialised before the greys, since grey falls back to white when it gets no colour.
    const unsigned long white = WhitePixel(display, DefaultScreen(display));
    const unsigned long light_grey = grey(0xe000), dark_grey = grey(0x8000);
    Atom close_button = XInternAtom(display, "WM_DELETE_WINDOW", False);
    GC pen = [this] {
        XGCValues values{};  // without exposure events, which would answer every painting
        return XCreateGC(display, DefaultRootWindow(display), GCGraphicsExposures, &values);
    }();
    Window window = 0;
    XFontStruct* font = nullptr;
    bool has_courier = false;
    std::optional<thumb_grip> grip;
    const os_handle wake_up{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

}  // namespace

std::unique_ptr<text_window> text_window::open(const window_settings& settings) {
    Display* const display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    // The window owns the display from here on and closes it, also when it turns out unusable.
    auto window = std::make_unique<x11_window>(display, settings);
    return window->is_usable() ? std::move(window) : nullptr;
}

}  // namespace morvane
