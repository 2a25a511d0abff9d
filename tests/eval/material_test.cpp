// Material, and the endings that are recognised by it.

#include "eval/material.h"

#include <gtest/gtest.h>

#include "eval/endgames.h"
#include "eval/fixtures.h"

namespace morvane {
namespace {

// Puts the men on successive squares from a7, so that no two share one, and returns what
// evaluate_material adds beyond half the material balance. The letters must come from PNBRQ, since
// find gives npos for others and the lookup would run outside PIECE_TYPES.
int correction(std::string_view white, std::string_view black) {
    position& p = set_up("7k/8/8/8/8/8/8/K7 w");
    int square = A7;
    for (const colour side : {WHT, BLK})
        for (const char letter : side == WHT ? white : black)
            men(p, side, PIECE_TYPES[std::string_view("PNBRQ").find(letter)]) |= set_mask(square++);
    // The loop has written only the piece boards, so this has to run before p.material is read.
    complete_from_piece_boards(p);
    return evaluate_material(p) - p.material / 2;
}

TEST(Material, CorrectsEachImbalanceForEitherColour) {
    // `expected` is the correction from the side of `ours`. A rook gets 0 against one pawn, 150
    // against two and 250 against three, and a further knight turns the queen's 35 against rook
    // and bishop into -80.
    const struct {
        std::string_view ours, theirs;
        int expected;
    } cases[] = {
        {"QRBNPP", "QRNNP", 0}, {"N", "P", -155},      {"NPP", "PP", 88},   {"BPPPPPP", "PPP", 82},
        {"N", "PPPPPPPP", 35},  {"NN", "", 0},         {"Q", "RR", -90},    {"QN", "RRN", -35},
        {"QNB", "RRNB", 0},     {"QNBB", "RRNBB", 35}, {"Q", "RB", 35},     {"Q", "RBN", -80},
        {"Q", "BNN", -90},      {"Q", "BBN", -110},    {"Q", "R", 0},       {"RR", "BBN", -10},
        {"RP", "NPP", 110},     {"RP", "BPP", 76},     {"R", "NP", 0},      {"R", "BN", -40},
        {"R", "P", 0},          {"R", "PP", 150},      {"RN", "NPP", 125},  {"RR", "RPP", 108},
        {"RQ", "QPP", 75},      {"R", "PPP", 250},     {"RN", "BPPP", 216},
    };
    // Each pair is tried with the colours both ways, so N against P must give -155 and P against N
    // 155.
    for (const auto& [ours, theirs, expected] : cases) {
        EXPECT_EQ(correction(ours, theirs), expected) << ours << " against " << theirs;
        EXPECT_EQ(correction(theirs, ours), -expected) << theirs << " against " << ours;
    }
}

TEST(Endgames, AreRecognisedForEitherColour) {
    const struct {
        std::string_view fen;
        // A row that leaves out mirror_code expects the same code from both colours, which suits
        // draws and EG_NONE. Codes that name a colour need the second one written out.
        endgame_code code, mirror_code = code;
        int score = 0;
    } cases[] = {
        {"1n2k1n1/8/8/8/8/8/8/1N2K1N1 w", EG_DRAW},
        {"1k6/P7/8/8/8/8/8/4K3 b", EG_DRAW},
        {"1k6/8/8/P7/8/8/8/2B1K3 w", EG_DRAW},
        {"1k6/8/8/P7/8/8/8/4KB2 w", EG_NONE},  // the right bishop
        {"1k6/8/8/8/8/8/P6P/4K3 w", EG_NONE},
        {"3k4/8/P7/8/8/8/8/4K3 w", EG_NONE},  // the pawn is too quick, but not without the move
        {"3k4/8/P7/8/8/8/8/4K3 b", EG_WHITE_ROOK_PAWN, EG_BLACK_ROOK_PAWN, 8},
        {"4k3/8/8/6K1/8/7P/8/8 w", EG_NONE},  // likewise the king
        {"4k3/8/8/6K1/8/7P/8/8 b", EG_WHITE_ROOK_PAWN, EG_BLACK_ROOK_PAWN, 8},
        {"3k4/8/8/8/8/P7/8/2B1K3 w", EG_WHITE_ROOK_PAWN, EG_BLACK_ROOK_PAWN, 12},
        {"1k6/8/8/8/8/8/P7/1N2K3 w", EG_BLACK_CANNOT_WIN, EG_WHITE_CANNOT_WIN},
        {"k7/8/8/P7/8/7p/8/K7 w", EG_DRAW, EG_NONE},  // only White's rook's pawn is judged
    };
    for (const auto& [fen, code, mirror_code, score] : cases) {
        SCOPED_TRACE(fen);
        const endgame_verdict verdict = recognize_endgame(set_up(fen));
        const endgame_verdict mirror = recognize_endgame(set_up(mirrored(fen)));
        // The score changes sign in the mirror, so 8 for White's rook's pawn becomes -8 for
        // Black's.
        EXPECT_EQ(std::pair(verdict.code, verdict.score), std::pair(code, score));
        EXPECT_EQ(std::pair(mirror.code, mirror.score), std::pair(mirror_code, -score));
    }
}

TEST(Endgames, DriveTheWeakerKingToWhereItCanBeMated) {
    // In the first four rows the kings stand two squares apart, and each has the same 15. Bishop
    // and knight are worth 120 when the bishop runs on the colour of h1, where the bare king
    // stands, and only 35 when it does not. A rook on each side gives 0.
    expect_scores(evaluate_mating_ending, {
                                              {"4k3/8/4K3/8/8/8/8/R7 w", 90 + 15},
                                              {"8/8/8/8/8/5K2/B7/N6k w", 120 + 15},
                                              {"8/8/8/8/8/5K2/1B6/N6k w", 35 + 15},
                                              {"n7/8/8/8/8/5K2/1B6/N6k w", 100 + 15},
                                              {"r3k3/8/4K3/8/8/8/8/7R w", 0},
                                          });
}

TEST(Endgames, FavourALonePawnOnTheSeventhOverTwoThatAreHeld) {
    // The -66 needs Black's king on the file of White's advanced pawn or next to it: e8 and f8
    // hold the e-pawn, g8 does not. It also goes once White's king escorts that pawn from d5, or
    // stands on c2 beside the pawn on b2.
    expect_scores(evaluate_rook_pawn_ending,
                  {
                      {"r3k3/8/8/4P3/8/5P2/1p6/1R4K1 w", -66},
                      {"r4k2/8/8/4P3/8/5P2/1p6/1R4K1 w", -66},
                      {"1r5k/8/8/P7/8/5P2/1p6/1R4K1 w", -66},  // round the edge
                      {"r5k1/8/8/4P3/8/5P2/1p6/1R4K1 w", 0},
                      {"r4k2/8/8/3KP3/8/5P2/1p6/1R6 w", 0},
                      {"r3k3/8/8/4P3/8/5P2/1pK5/1R6 w", 0},
                  });
}

}  // namespace
}  // namespace morvane
