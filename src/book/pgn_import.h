// Adding the games of a PGN file to the book.
#pragma once

#include <filesystem>

namespace morvane {

// Adds the first `book_depth` full moves of every game to the open book, and saves it. A game that
// cannot be played to its end adds nothing and is no failure. When the book itself fails, it is
// closed and holds the games up to some point of the file.
[[nodiscard]] bool add_pgn_file(const std::filesystem::path& pgn_file, int book_depth);

}  // namespace morvane
