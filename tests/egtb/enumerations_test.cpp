/*
 * Compares the number of placements for combinations of men beside the kings with fixed totals,
 * and tries the lists from which the men's squares are taken. A total is checked twice, as a
 * constant and as the end of the offsets, which init_enumerations must have filled in before.
 */
#include "egtb/enumerations.h"

#include <gtest/gtest.h>

#include <span>

#include "egtb/enumeration_totals.h"
#include "egtb/table_position.h"

namespace morvane {
namespace {

struct known_total {
    std::string_view kinds;
    std::uint32_t total;
};

// With no men beside the kings there is one placement for each pair of kings, so the first total
// is the number of pairs: 1806 here and 462 without pawns.
constexpr known_total TOTALS_WITH_PAWNS[] = {
    {"", 1806},         {"p", 84012},       {"P", 81664},       {"N", 102748},
    {"B", 106500},      {"R", 105684},      {"Q", 100212},      {"pp", 1912372},
    {"PP", 1806671},    {"NP", 4648581},    {"NN", 2874826},    {"BP", 4817128},
    {"BN", 6062284},    {"BB", 3087990},    {"RP", 4779624},    {"RN", 6014436},
    {"RB", 6233400},    {"RR", 3039726},    {"QP", 4533584},    {"QN", 5706344},
    {"QB", 5912880},    {"QR", 5866128},    {"QQ", 2732826},    {"ppp", 28388716},
    {"PPP", 26061704},  {"NPP", 102898651}, {"NNP", 130135501}, {"NNN", 52729628},
    {"BPP", 106602156}, {"BNP", 274352986}, {"BNN", 169710844}, {"BBP", 139715040},
    {"BBN", 175872900}, {"BBB", 58683360},  {"RPP", 105758668}, {"RNP", 272153675},
    {"RNN", 168331696}, {"RBP", 281991360}, {"RBN", 354930000}, {"RBB", 180774540},
    {"RRP", 137496696}, {"RRN", 173042664}, {"RRB", 179323020}, {"RRR", 57280104},
    {"QPP", 100347222}, {"QNP", 258294639}, {"QNN", 159803328}, {"QBP", 267576632},
    {"QBN", 336876476}, {"QBB", 171545220}, {"QRP", 265427688}, {"QRN", 334134732},
    {"QRB", 346191120}, {"QRR", 168779772}, {"QQP", 123694264}, {"QQN", 155755768},
    {"QQB", 161341500}, {"QQR", 160025364}, {"QQQ", 48822000}};

constexpr known_total TOTALS_WITHOUT_PAWNS[] = {
    {"", 462},         {"N", 26282},      {"B", 27243},      {"R", 27036},      {"Q", 25635},
    {"NN", 735304},    {"BN", 1550621},   {"BB", 789885},    {"RN", 1538479},   {"RB", 1594560},
    {"RR", 777639},    {"QN", 1459616},   {"QB", 1512507},   {"QR", 1500642},   {"QQ", 699072},
    {"NNN", 13486227}, {"BNN", 43406296}, {"BBN", 44983620}, {"BBB", 15010230}, {"RNN", 43056199},
    {"RBN", 90787360}, {"RBB", 46242090}, {"RRN", 44265261}, {"RRB", 45873720}, {"RRR", 14654106},
    {"QNN", 40873647}, {"QBN", 86166719}, {"QBB", 43879680}, {"QRN", 85470663}, {"QRB", 88558020},
    {"QRR", 43177698}, {"QQN", 39840787}, {"QQB", 41270973}, {"QQR", 40936806}, {"QQQ", 12489057}};

// The compiler's total must also be where the offsets, built at run time, end.
void expect_totals(pawn_variant variant, std::span<const known_total> totals, int last_primary) {
    const open_square_counts beside_last_pair =
        count_open_squares(last_primary, square_named("h8"));
    for (const auto& [kinds, total] : totals) {
        kind_combination combination;
        // The place of a letter in pPNBRQ is the number of its kind, so the lists may hold no
        // other letters.
        for (const char letter : kinds)
            combination = combination.with(std::string_view("pPNBRQ").find(letter));
        EXPECT_EQ(egtb_offset_totals[variant][combination.slot()], total) << kinds;
        const std::uint32_t* offsets = egtb_offsets[variant][combination.slot()];
        ASSERT_NE(offsets, nullptr) << kinds;
        // An offset is where the placements of its king pair begin, so the last offset plus the
        // placements of the last pair is the total: 1805 + 1 = 1806 with no other men.
        EXPECT_EQ(offsets[king_pair_count(variant) - 1] + combination.placements(beside_last_pair),
                  total)
            << kinds;
    }
}

TEST(Enumerations, TotalsAreThoseOfTheFiles) {
    init_enumerations();
    // The last pair of kings has the other king on h8 and the primary one on d8, or on d4 without
    // pawns.
    expect_totals(WITH_PAWNS, TOTALS_WITH_PAWNS, square_named("d8"));
    expect_totals(PAWNLESS, TOTALS_WITHOUT_PAWNS, square_named("d4"));
}

TEST(PieceList, GivesEachManOnceInTheOrderOfTheList) {
    egtb_piece_list list = {piece_word(KING, 5), piece_word(ROOK, 9), piece_word(PAWN, 20),
                            piece_word(ROOK, 7), EGTB_LIST_END,       piece_word(ROOK, 30)};
    EXPECT_EQ(list[1], 0x0009fffcu);
    // The king is not found among the pieces but through take_king_square; 0 means that no such
    // man is left.
    EXPECT_EQ(take_piece_square(list, KING), 0);
    EXPECT_EQ(take_king_square(list), 5);
    EXPECT_EQ(take_piece_square(list, ROOK), 9);
    EXPECT_EQ(take_piece_square(list, ROOK), 7);
    EXPECT_EQ(take_piece_square(list, ROOK), 0);
    EXPECT_EQ(take_piece_square(list, PAWN), 20);
    EXPECT_EQ(take_piece_square(list, PAWN), 0);  // the end word looks like a pawn
    // A man taken leaves a zero, so the next call goes on to the second rook. The search stops at
    // the end word, and the rook behind it stays as it was.
    EXPECT_EQ(list, (egtb_piece_list{0, 0, 0, 0, EGTB_LIST_END, piece_word(ROOK, 30)}));
}

}  // namespace
}  // namespace morvane
