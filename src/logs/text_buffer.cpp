/*
 * Appends printf output behind the text already held, with length staying below the array's size
 * so that the terminator has room.
 */
#include "logs/text_buffer.h"

#include <algorithm>
#include <cstdio>

namespace morvane {

void text_buffer::add_list(const char* format, std::va_list arguments) {
    const std::size_t room = characters.size() - length;
    const int wanted = std::vsnprintf(&characters[length], room, format, arguments);
    // vsnprintf returns the full length wanted: with room 10 and 25 wanted, 9 characters were
    // stored, so length grows by 9.
    if (wanted > 0) length += std::min<std::size_t>(wanted, room - 1);
}

void text_buffer::add(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    add_list(format, arguments);
    va_end(arguments);
}

text_buffer formatted(const char* format, ...) {
    text_buffer text;
    std::va_list arguments;
    va_start(arguments, format);
    text.add_list(format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace morvane
