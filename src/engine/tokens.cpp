/*
 * Splits text into views of the caller's own characters, which must outlive the tokens, and reads
 * numbers from it.
 */
#include "engine/tokens.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace morvane {

std::optional<std::string_view> next_token(std::optional<std::string_view>& cursor,
                                           std::string_view delimiters) {
    if (!cursor) return std::nullopt;
    const std::string_view text = *cursor;
    const std::size_t end = text.find_first_of(delimiters);
    // A delimiter at the very end leaves an empty rest, so "a," yields "a" and then one empty
    // token.
    cursor = end == std::string_view::npos ? std::nullopt : std::optional(text.substr(end + 1));
    return text.substr(0, end);
}

std::optional<std::string_view> next_quoted_token(std::string_view text) {
    const std::size_t start = text.find_first_not_of('"');
    if (start == std::string_view::npos) return std::nullopt;
    // Without a closing quote the length is huge, and substr cuts it to the end.
    return text.substr(start, text.find('"', start) - start);
}

int leading_number(std::string_view text) {
    const long long number = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

}  // namespace morvane
