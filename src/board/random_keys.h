// The piece-square keys behind every hash key. Book files store keys made from them, so the
// generator, its seed and the order of drawing are part of the book's format.
#pragma once

#include <array>
#include <cstdint>

#include "board/squares.h"

namespace morvane {

constexpr int key_index(colour side, piece_type type, int square) {
    return static_cast<int>(side) * 384 + type * 64 + square;
}

// [key_index]
inline std::array<std::uint64_t, 768> random_keys;

// The first half of random_keys cut into 32-bit words, low half first.
inline std::array<std::uint32_t, 768> random_words;

inline std::uint64_t hk1_of(colour side, piece_type type, int square) {
    return random_keys[key_index(side, type, square)];
}

inline std::uint32_t hk2_of(colour side, piece_type type, int square) {
    return random_words[key_index(side, type, square)];
}

inline std::uint32_t phk_of(colour side, int square) { return random_words[side * 64 + square]; }

// An additive lagged Fibonacci generator with lags 24 and 55.
void reset_random();
std::uint32_t next_random();
std::uint64_t next_random64();

void init_random_keys();

}  // namespace morvane
