// Cuts PGN text into games, and a game into the words of its main line. Tags, move numbers,
// comments, variations and annotations are read past; whether a word is a move is not judged here.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// The views point into the text that was read.
struct pgn_game {
    std::string_view text;  // from the game's first tag to the end of the file
    std::optional<std::string_view> result, fen, variant;  // the values of these tags
    std::vector<std::string_view> moves;                   // without check signs and annotations

    // The moves do not begin at number 1, a comment or variation is never closed, or a variation
    // is closed that was never opened.
    bool malformed = false;
};

// Takes the next game off the front of the text.
std::optional<pgn_game> read_pgn_game(std::string_view& text);

}  // namespace morvane
