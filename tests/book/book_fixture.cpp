/*
 * Builds the games, files and expectations that the book tests share. PGN text is generated or
 * fixed, written to a scratch directory and imported, and the resulting idx and dat files are then
 * read back as raw bytes at fixed offsets. Errors are read from the log in slices, and what the
 * importer prints is captured. The follow and offered_moves helpers keep the engine's `pos` and
 * the book's own game in step.
 */
#include "book/book_fixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "book/candidates.h"
#include "book/index_sort.h"
#include "book/pgn_import.h"
#include "support/positions.h"

namespace morvane {
namespace {

// Naming the from square spares any disambiguation. Castling is answered first, since its
// coordinate text would come out as a king move; a promotion such as b7a8r becomes b7a8=R.
std::string long_san(move_word move) {
    if (kind_of(move) == kind::castle_short) return "O-O";
    if (kind_of(move) == kind::castle_long) return "O-O-O";
    std::string text = move_to_coord(move);
    if (text.size() == 5) text = text.substr(0, 4) + '=' + char(std::toupper(text[4]));
    return piece_of(move) == PAWN ? text : "PNBRQK"[piece_of(move)] + text;
}

}  // namespace

strings words_of(std::string_view text) {
    std::istringstream stream{std::string(text)};
    return {std::istream_iterator<std::string>(stream), {}};
}

// A refused move is reported as a test failure, but the remaining ones are still tried.
book_pos book_pos_after(std::string_view moves) {
    book_pos p = init_book_pos();
    for (const std::string& move : words_of(moves)) EXPECT_TRUE(make_move(p, move)) << move;
    return p;
}

std::string pgn(std::string_view moves, std::string_view result) {
    std::ostringstream text;
    text << "[Event \"Test\"]\n[Result \"" << result << "\"]\n\n"
         << moves << ' ' << result << "\n\n";
    return text.str();
}

// Begins with a byte order mark and has CRLF line ends, nested variations and numeric annotations.
// The import test expects the game with result "?" to count as a draw and the last one, with "*",
// to be skipped.
std::string annotated_pgn() {
    return "\xef\xbb\xbf[Event \"A\"]\r\n[Result \"1-0\"]\r\n[EventDate \"2021.01.15\"]\r\n"
           "\r\n1.e4! {best by test} 1... e6 $1 (1... c5 (1... d5) 2. Nf3) 2. d4?! d5 "
           "3. Nc3 1-0\r\n\r\n" +
           pgn("1. d4 e6 2. e4 d5", "0-1") + pgn("1. c4", "1/2-1/2") + pgn("1. Ng1f3", "?") +
           pgn("1. g3") + pgn("1. e4 c5", "0-1") + pgn("1. e4 e5", "1/2-1/2") + pgn("1. b3", "*");
}

std::string random_pgn(unsigned seed, int games, int plies) {
    std::mt19937 random(seed);
    std::string text;
    for (int game = 0; game < games; ++game) {
        position& p = set_up(START_FEN);
        std::string moves;
        for (int ply = 0; ply < plies; ++ply) {
            const auto legal = legal_moves(p);
            // Mate or stalemate ends a game early, so `plies` is an upper limit.
            if (legal.empty()) break;
            const move_word move = legal[random() % legal.size()];
            if (ply % 2 == 0) moves += std::to_string(ply / 2 + 1) + ". ";
            moves += long_san(move) + ' ';
            make_root_move(move, p);
        }
        text += pgn(moves, "1/2-1/2");
    }
    return text;
}

void Book::SetUp() {
    ASSERT_TRUE(open());
    // Discards what opening the book logged, so that a test sees just its own messages.
    new_errors();
    // The draws are the same in every run, and never the highest, which selects no move.
    book_random.seed(1);
}

bool Book::import(std::string_view text, int depth) {
    write_file(directory / "games.pgn", text);
    // Capturing has to end before returning, whatever the outcome, or the next capture could not
    // begin.
    testing::internal::CaptureStdout();
    const bool imported = add_pgn_file(directory / "games.pgn", depth);
    printed = testing::internal::GetCapturedStdout();
    return imported;
}

bool Book::sort(std::uint32_t in_memory_limit) {
    testing::internal::CaptureStdout();
    const bool sorted = merge_do(in_memory_limit);
    printed = testing::internal::GetCapturedStdout();
    return sorted;
}

void Book::put_files(std::string_view idx_bytes, std::string_view dat_bytes) {
    // The book is closed before its files are replaced; a test that goes on to use it must call
    // open() again.
    close_opening();
    write_file(directory / "idx", idx_bytes);
    write_file(directory / "dat", dat_bytes);
}

index_header Book::header() const {
    index_header found;
    idx().copy(reinterpret_cast<char*>(&found), sizeof found);
    return found;
}

std::vector<idx_entry> Book::entries() const {
    std::vector<idx_entry> found(header().entry_count);
    const std::size_t bytes = 16 * found.size();
    // The 16-byte header is skipped. The comparison fails if the file holds fewer entries than its
    // header counts.
    EXPECT_EQ(idx().copy(reinterpret_cast<char*>(found.data()), bytes, 16), bytes);
    return found;
}

std::set<position_id> Book::positions() const {
    std::set<position_id> found;
    for (const idx_entry& entry : entries())
        EXPECT_TRUE(found.insert(id_of(entry)).second) << "a position is indexed twice";
    return found;
}

// Nodes are 56 bytes long, with the first move at offset 36 and the second at 42. In a book of one
// line they stand in playing order, so reading stops at the first node without a move.
std::string Book::only_line() const {
    const std::string nodes = dat();
    std::string line;
    for (std::size_t slot = 36; slot < nodes.size() && nodes[slot]; slot += 56) {
        EXPECT_EQ(nodes[slot + 6], '\0') << "a second move";
        line.append(line.empty() ? "" : " ").append(&nodes[slot]);
    }
    return line;
}

std::string Book::new_errors() {
    const std::string log = read_log("err.1");
    // The exchange hands back the old length as the start of the slice and stores the new one for
    // the next call.
    return log.substr(std::exchange(errors_seen, log.size()));
}

void Book::follow(std::string_view moves) {
    // `play` moves only the engine's board, so the book is sent the same moves separately, after a
    // reset.
    play(set_up(START_FEN), moves);
    opening_request(OPN_RESET_GAME);
    for (const std::string& move : words_of(moves)) opening_request(OPN_MAKE_MOVE, move);
}

strings Book::offered_moves() {
    const move_lists& legal = generate_legal_moves(pos);
    const auto is_legal = [&](std::string_view text) {
        return find_move_by_text(legal, text) != 0;
    };
    strings moves;
    while (const auto move = opening_request(OPN_NEXT_MOVE, is_legal)) moves.push_back(*move);
    // The book selects among its moves by random draws, so their order carries no meaning for a
    // test.
    std::ranges::sort(moves);
    return moves;
}

}  // namespace morvane
