// Taking arguments apart, on the command line and in the protocol.
#pragma once

#include <optional>
#include <string_view>

namespace morvane {

// The text up to the first delimiter, behind which the cursor then stands. Adjacent delimiters give
// empty tokens; after the last token the cursor is nothing, and so is every further result.
std::optional<std::string_view> next_token(std::optional<std::string_view>& cursor,
                                           std::string_view delimiters);

// The first token between double quotes that is not empty. The quotes may be missing.
std::optional<std::string_view> next_quoted_token(std::string_view text);

// The decimal number that the text begins with, or 0. One that does not fit becomes the nearest
// that does.
int leading_number(std::string_view text);

}  // namespace morvane
