// Scores are from the side to move's point of view, and a pawn is 200.
#pragma once

namespace morvane {

constexpr int MATE = 32000;
constexpr int LEAST_MATE_SCORE = 31800;

// Returned in place of a score, with either sign, by a search that was told to stop.
constexpr int STOPPED = 0x7fff;

// Most scores are even, so the narrowest window is two wide.
constexpr int NULL_WINDOW = 2;

constexpr int abs_value(int value) { return value < 0 ? -value : value; }

constexpr int mate_at(int ply) { return MATE - 2 * ply; }
constexpr int mated_at(int ply) { return -mate_at(ply); }

constexpr bool is_stopped(int score) { return abs_value(score) == STOPPED; }
constexpr bool is_mate_score(int score) {
    return abs_value(score) >= LEAST_MATE_SCORE && !is_stopped(score);
}

// What a step of a node returns: the node's score, or UNSETTLED when the node goes on. Unlike a
// std::optional it travels in one register, which is worth several per cent of the search.
class maybe_score {
public:
    constexpr maybe_score() = default;
    constexpr maybe_score(int settled) : score(settled) {}

    constexpr explicit operator bool() const { return score != NONE; }
    constexpr int operator*() const { return score; }

private:
    static constexpr int NONE = 2 * STOPPED;
    int score = NONE;
};

constexpr maybe_score UNSETTLED;

}  // namespace morvane
