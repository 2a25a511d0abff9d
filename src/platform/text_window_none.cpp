// The text window of a build without a window system.

#include "platform/text_window.h"

namespace morvane {

std::unique_ptr<text_window> text_window::open(const window_settings&) { return nullptr; }

}  // namespace morvane
