/*
 * Draws a repeatable sequence of pseudo-random numbers and fills both key tables from it. The
 * callers share one generator state, so a draw shifts what later callers get. Filling the tables
 * resets the state first, which gives the same keys each time.
 */
#include "board/random_keys.h"

namespace morvane {
namespace {

struct generator_state {
    std::array<std::uint32_t, 55> words;
    std::size_t j, k;
};

constexpr generator_state SEED = {
    {0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a, 0x171fa3b3,
     0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1, 0x0d6332fa, 0x56ba8fbe,
     0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978, 0x0700c5bd, 0x31a43513, 0x74eba4aa,
     0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204, 0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435,
     0xd03e7513, 0xdae66bc2, 0x01c20be1, 0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270,
     0xb04f4481, 0xf31b8ad7, 0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8,
     0x2ff5717c, 0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15},
    23,
    54};

generator_state state = SEED;

std::size_t step_back(std::size_t index) { return (index ? index : state.words.size()) - 1; }

}  // namespace

void reset_random() { state = SEED; }

std::uint32_t next_random() {
    // Slot k holds the word from 55 draws back and slot j the one from 24 back. The sum wraps
    // modulo 2^32 and replaces the older word.
    const std::uint32_t drawn = state.words[state.k] += state.words[state.j];
    state.j = step_back(state.j);
    state.k = step_back(state.k);
    return drawn;
}

std::uint64_t next_random64() {
    // Drawn in a statement of its own, because the operands of | have no fixed order of
    // evaluation.
    const std::uint64_t low = next_random();
    return low | std::uint64_t{next_random()} << 32;
}

// The generator goes on from where the keys leave it.
void init_random_keys() {
    reset_random();
    for (std::uint64_t& key : random_keys) key = next_random64();
    for (std::size_t i = 0; i < random_words.size(); ++i)
        random_words[i] = static_cast<std::uint32_t>(random_keys[i / 2] >> (i % 2 * 32));
}

}  // namespace morvane
