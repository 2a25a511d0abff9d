// The opening book as the engine sees it. The book follows the game on a position of its own, so it
// must be told of every move, take-back and new position. Playing never changes the book's files.
//
// A request that fails logs why and leaves the book silent until the next reset or set position.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/position.h"

namespace morvane {

// Opens "idx" and "dat", creating an empty book where there is none.
[[nodiscard]] bool init_opening(const std::filesystem::path& book_index_dir,
                                const std::filesystem::path& book_data_dir);

// May be called on any thread while the engine plays, and when the book is not open. Never waits.
void close_opening();

// Each request code is a type of its own, so that it takes its own argument and no other.
template <int Code>
struct opening_code {};

constexpr opening_code<1> OPN_MAKE_MOVE;
constexpr opening_code<2> OPN_NEXT_MOVE;
constexpr opening_code<3> OPN_RESET_GAME;
constexpr opening_code<4> OPN_BACK_MOVE;
constexpr opening_code<5> OPN_SET_POSITION;
constexpr opening_code<7> OPN_RECEIVE_RESULT;

// Whether a move in the protocol's coordinate text is legal in the game position.
using legality_test = std::function<bool(std::string_view)>;

// A book move for the game position in the protocol's coordinate text, drawn by weight. Asked again
// in the same position, the book gives another move, until none is left.
std::optional<std::string> opening_request(decltype(OPN_NEXT_MOVE), const legality_test& is_legal);

bool opening_request(decltype(OPN_MAKE_MOVE), std::string_view coordinates);
bool opening_request(decltype(OPN_BACK_MOVE));
bool opening_request(decltype(OPN_RESET_GAME));
bool opening_request(decltype(OPN_SET_POSITION), const position& p);

// The game is over. The book learns nothing from the result: only imported games count.
bool opening_request(decltype(OPN_RECEIVE_RESULT), int result);

}  // namespace morvane
