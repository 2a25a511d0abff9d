// A book in a scratch directory, and views of it that share no code with the book's own reading.
#pragma once

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_format.h"
#include "support/scratch_directory.h"

namespace morvane {

using strings = std::vector<std::string>;

strings words_of(std::string_view text);

// After blank-separated moves in coordinate text.
book_pos book_pos_after(std::string_view moves);

std::string pgn(std::string_view moves, std::string_view result = "1-0");

// Eight short games, annotated as files from the wild are, for a book of depth 2.
std::string annotated_pgn();

// Seeded random games that all differ, in fully disambiguated notation.
std::string random_pgn(unsigned seed, int games, int plies);

class Book : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { close_opening(); }

    bool open() { return init_opening(directory.path(), directory.path()); }

    // These keep what was printed in `printed`.
    bool import(std::string_view text, int depth = 16);
    bool sort(std::uint32_t in_memory_limit);

    // Replaces the files in place, without opening the book.
    void put_files(std::string_view idx_bytes, std::string_view dat_bytes);

    std::string idx() const { return read_file(directory / "idx"); }
    std::string dat() const { return read_file(directory / "dat"); }
    index_header header() const;
    std::vector<idx_entry> entries() const;  // those that the header counts
    std::set<position_id> positions() const;

    // The moves of a book that holds a single line.
    std::string only_line() const;

    // What was logged since the last call.
    std::string new_errors();

    // Plays the moves from a new game, on `pos` and for the book.
    static void follow(std::string_view moves);

    // All the moves that the book gives in `pos`, sorted.
    static strings offered_moves();

    scratch_directory directory;
    std::string printed;

private:
    std::size_t errors_seen = 0;
};

}  // namespace morvane
