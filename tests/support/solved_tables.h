// Between the solver and the engine: table files written from solved endings, and endings put on
// the engine's board.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <string_view>

#include "board/position.h"
#include "egtb/catalogue.h"
#include "support/endgame_solver.h"

namespace morvane {

// Throws when there is no such table.
const egtb_desc& table_named(std::string_view name);

// The men of a table, side A as White, all on a8: the two kings, then the others.
ending material_of(std::string_view table_name);

// Visits every way to place the men, legal or not, with the king to move on one of `king_squares`.
// The kings must come first. They change least often, so neighbours mostly share a table's block.
void for_each_placement(ending e, bitboard king_squares,
                        const std::function<void(const ending&)>& visit);

// The men on random squares with either side to move, legal or not.
ending random_placement(ending e, std::mt19937& random);

// The same ending as if just reached by a double push next to an enemy pawn, where it can be.
std::optional<ending> after_double_push(ending e);

ending with_colours_exchanged(ending e);
ending ending_of(const position& p);

// Sets up `pos`, far faster than from a FEN.
position& put_on_board(const ending& e);

// What a probe makes of the solver's entry.
int solved_result(const ending& e);

enum class table_format { PLAIN, COMPRESSED };

// Solves a table of three or four men and writes its files.
void write_table(const std::filesystem::path& directory, std::string_view name,
                 table_format format = table_format::PLAIN);

// A file of zeros, which a table reads as draws. It takes no room on the disk.
void write_blank_file(const std::filesystem::path& path, std::uint64_t size);

// Switches tablebases on, as start-up would, but also for three men and with any size of cache.
void use_tables(const std::string& directories, std::size_t cache_blocks = 1024);

}  // namespace morvane
