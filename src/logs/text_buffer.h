// Text built with printf formats in a fixed buffer, so that the search can report without
// allocating. What does not fit is cut off.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace morvane {

class text_buffer {
public:
    text_buffer() { characters[0] = '\0'; }

    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...);
    void add_list(const char* format, std::va_list arguments);

    const char* c_str() const { return characters.data(); }
    operator std::string_view() const { return {characters.data(), length}; }

private:
    std::array<char, 4096> characters;
    std::size_t length = 0;
};

[[gnu::format(printf, 1, 2)]] text_buffer formatted(const char* format, ...);

}  // namespace morvane
