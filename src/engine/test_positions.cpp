/*
 * Keeps a table of chess positions by slot number, built from short texts on first use and then
 * held for the rest of the run. Each text goes through parse_fen for its board and side to move,
 * while flags and an optional root move come from the table entry itself. Callers get a pointer
 * into the one shared table, so a later load_fen shows through a pointer to FEN_SLOT.
 */
#include "engine/test_positions.h"

#include <string>

#include "board/fen.h"

namespace morvane {
namespace {

// One more than the highest slot, 65. Entries name their own slot, so numbers may be skipped, as
// 14 to 25 are, but each must stay below this size because the fill loop does not check it.
constexpr int SLOTS = 66;
constexpr std::uint32_t BOTH_CASTLED = Ke1 | Ke8 | Wa1 | Wa8 | Wh1 | Wh8 | OO_Wht | OO_Blk;

// The last two fields have defaults, so an entry may end after its text; one with a root move must
// write its flags first.
struct built_in_position {
    int slot;
    std::string_view men_and_side;
    std::uint32_t pflg = 0;
    move_word root_move = NO_MOVE;
};

// Order is free, but of two entries with the same slot only the later would survive.
constexpr built_in_position BUILT_IN[] = {
    {1, "8/rr3pk1/8/R7/5N1P/8/5K2/8 w"},
    {2, "r4rk1/pp3pp1/7p/8/1q4b1/4PN2/2Q1BPPP/3RK2R w"},
    {3, "r7/1kp2Q2/1p1b4/pqnNp3/4P3/2R3PP/1P2bPK1/2R5 w", BOTH_CASTLED},
    {4, "1nr5/2rbkppp/p3p3/Np6/2PRPP2/8/PKP1B1PP/3R4 b"},
    {5, "3br3/5k1p/1p6/p1pP1p2/2P5/1R2B2P/P4PK1/8 w", BOTH_CASTLED, 0xfff43578},  // f6d8
    {6, "4r2k/3r3p/p2q1p2/np2p1pP/4P1Q1/1PPpB1P1/P2R1P1K/3R4 w", BOTH_CASTLED | capt,
     0xfffcb2a3},  // c7d7
    {7, "r3k2r/1b2qp1p/p5p1/2n3P1/1p2p1Q1/6NB/PPP4P/1K1R3R b", Ke1 | Wa1 | OOO_Wht,
     0xfff39ebb},  // c1b1
    {8, "1r2r1k1/p1P2ppp/7q/2n1p3/4B3/P1PQP1P1/1R3P1P/1R4K1 b", BOTH_CASTLED | capt,
     0xfff8a445},  // b6c7
    {9, "q4rk1/1p2p1pp/1rn1Pp2/1p6/3P1N2/2P1R3/6PP/1Q2R1K1 w", BOTH_CASTLED},
    {10, "r2r2k1/pb3ppp/1p1bp3/7q/3n2nP/PP1B2P1/1B1N1P2/RQ2NRK1 b", BOTH_CASTLED},
    {11, "r2r1k2/pb3ppB/1p1bp3/8/3n2nq/PP4P1/1B1N1P2/RQ2NRK1 w", BOTH_CASTLED},
    {12, "1rr4k/6pp/6p1/2n1P3/1B1p4/P2q1P2/1PR2Q1P/1K4R1 b", BOTH_CASTLED},
    {13, "1r2r1k1/ppqb3p/2p1p1pQ/P1PpN1P1/1RPPpP2/4P3/7P/1R4K1 w", BOTH_CASTLED},
    {FEN_SLOT, "r4rk1/pp3ppp/1q3n2/n1b3B1/6b1/2N1PN2/PPQ1BPPP/3RK2R b"},
    {START_SLOT, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"},
    {31, "r3kb1r/3n1pp1/p6p/2pPp2q/Pp2N3/3B2PP/1PQ2P2/R3K2R w"},
    {32, "1k1r3r/pp2qpp1/3b1n1p/3pNQ2/2pP1P2/2N1P3/PP4PP/1K1RR3 b"},
    {33, "r6k/pp4p1/2p1b3/3pP3/7q/P2B3r/1PP2Q1P/2K1R1R1 w"},
    {34, "1nr5/2rbkppp/p3p3/Np6/2PRPP2/8/PKP1B1PP/3R4 b"},
    {35, "2r2rk1/1p1bq3/p3p2p/3pPpp1/1P1Q4/P7/2P2PPP/2R1RBK1 b"},
    {36, "3r1bk1/p4ppp/Qp2p3/8/1P1B4/Pq2P1P1/2r2P1P/R3R1K1 b"},
    {37, "r1b2r1k/pp2q1pp/2p2p2/2p1n2N/4P3/1PNP2QP/1PP2RP1/5RK1 w"},
    {38, "r2qrnk1/pp3ppb/3b1n1p/1Pp1p3/2P1P2N/P5P1/1B1NQPBP/R4RK1 w"},
    {39, "5nk1/Q4bpp/5p2/8/P1n1PN2/q4P2/6PP/1R4K1 w"},
    {40, "r3k2r/3bbp1p/p1nppp2/5P2/1p1NP3/5NP1/PPPK3P/3R1B1R b"},
    {41, "bn6/1q4n1/1p1p1kp1/2pPp1pp/1PP1P1P1/3N1P1P/4B1K1/2Q2N2 w"},
    {42, "3r2k1/pp2npp1/2rqp2p/8/3PQ3/1BR3P1/PP3P1P/3R2K1 b"},
    {43, "1r2r1k1/4ppbp/B5p1/3P4/pp1qPB2/2n2Q1P/P4PP1/4RRK1 b"},
    {44, "r2qkb1r/1b3ppp/p3pn2/1p6/1n1P4/1BN2N2/PP2QPPP/R1BR2K1 w"},
    {45, "1r4k1/1q2bp2/3p2p1/2pP4/p1N4R/2P2QP1/1P3PK1/8 w"},
    {46, "rn3rk1/pbppq1pp/1p2pb2/4N2Q/3PN3/3B4/PPP2PPP/R3K2R w"},
    {47, "4r1k1/3b1p2/5qp1/1BPpn2p/7n/r3P1N1/2Q1RPPP/1R3NK1 b"},
    {48, "2k2b1r/1pq3p1/2p1pp2/p1n1PnNp/2P2B2/2N4P/PP2QPP1/3R2K1 w"},
    {49, "2r2r2/3qbpkp/p3n1p1/2ppP3/6Q1/1P1B3R/PBP3PP/5R1K w"},
    {50, "2r1k2r/2pn1pp1/1p3n1p/p3PP2/4q2B/P1P5/2Q1N1PP/R4RK1 w"},
    {51, "2rr2k1/1b3ppp/pb2p3/1p2P3/1P2BPnq/P1N3P1/1B2Q2P/R4R1K b"},
    {52, "2b1r1k1/r4ppp/p7/2pNP3/4Q3/q6P/2P2PP1/3RR1K1 w"},
    {53, "6k1/5p2/3P2p1/7n/3QPP2/7q/r2N3P/6RK b"},
    {54, "rq2rbk1/6p1/p2p2Pp/1p1Rn3/4PB2/6Q1/PPP1B3/2K3R1 w"},
    {55, "rnbq2k1/p1r2p1p/1p1p1Pp1/1BpPn1N1/P7/2P5/6PP/R1B1QRK1 w"},
    {56, "r2qrb1k/1p1b2p1/p2ppn1p/8/3NP3/1BN5/PPP3QP/1K3RR1 w"},
    {57, "8/1p3pp1/7p/5P1P/2k3P1/8/2K2P2/8 w"},
    {58, "8/pp2r1k1/2p1p3/3pP2p/1P1P1P1P/P5KR/8/8 w"},
    {59, "8/3p4/p1bk3p/Pp6/1Kp1PpPp/2P2P1P/2P5/5B2 b"},
    {60, "5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b"},
    {61, "6k1/6p1/7p/P1N5/1r6/7P/1b3PP1/3bR1K1 w"},
    {62, "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b"},
    {63, "6k1/4pp1p/3p2p1/P1pPb3/R7/1r2P1PP/3B1P2/6K1 w"},
    {64, "2k5/p7/Pp1p1b2/1P1P1p2/2P2P1p/3K3P/5B2/8 w"},
    {65, "8/5Bp1/4P3/6pP/1b1k1P2/5K2/8/8 w"},
};

std::array<test_position, SLOTS> init_test_positions() {
    std::array<test_position, SLOTS> table;
    // The added " - -" tells the parser that there are no castling rights and no en passant
    // square, so whatever flags a position needs must stand in its entry. Every text must parse,
    // as the result is dereferenced unchecked.
    for (const auto& [slot, men_and_side, pflg, move] : BUILT_IN) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the table is ours and sound
        const test_position read = *parse_fen(std::string(men_and_side) + " - -");
        table[slot] = {.board = read.board, .stm = read.stm, .root_move = move, .pflg = pflg};
    }
    return table;
}

// Only FEN_SLOT ever changes: on the input thread, before the "load" that reads it is posted.
std::array<test_position, SLOTS>& test_positions() {
    // C++ guarantees that this is built once even if threads race to the first call; later writes
    // to a slot take no lock.
    static std::array<test_position, SLOTS> table = init_test_positions();
    return table;
}

}  // namespace

const test_position* find_test_position(int slot) {
    return slot >= 0 && slot < SLOTS ? &test_positions()[slot] : nullptr;
}

bool load_fen(std::string_view text) {
    const std::optional<test_position> read = parse_fen(text);
    // The parsed position is stored whole, so its flags and root move are the parser's, unlike
    // those of the built-in entries. After a failure the slot keeps what it held.
    if (read) test_positions()[FEN_SLOT] = *read;
    return read.has_value();
}

}  // namespace morvane
