#include "book/pgn_import.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "board/fen.h"
#include "book/book_files.h"
#include "book/failure.h"
#include "book/index_sort.h"
#include "book/pgn_moves.h"
#include "book/pgn_reader.h"
#include "logs/output.h"

namespace morvane {
namespace {

constexpr std::size_t MAX_UNSORTED_ENTRIES = 25'000;
constexpr std::size_t MAX_UNSAVED_NODES = 200'000;
constexpr std::size_t FRAGMENT_LENGTH = 398;

// The counter that a game's result goes to.
using game_result = std::int32_t game_counters::*;

using move_line = std::vector<std::string>;

struct pgn_text {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
};

std::optional<pgn_text> load_pgn_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("load_pgn_file() 01\n");
    std::error_code error;
    const std::size_t size = std::filesystem::file_size(path, error);
    if (error) return fail(error.value(), "load_pgn_file() 02\n");
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes || !file.read(bytes.get(), static_cast<std::streamsize>(size)))
        return fail("load_pgn_file() 02\n");
    return pgn_text{std::move(bytes), size};
}

// The board on which games are checked against the rules.
class scratch_board {
public:
    scratch_board() {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the text is ours and sound
        setup_position(*parse_fen(START_FEN), *board);
        std::memcpy(initial_head.data(), board.get(), initial_head.size());
    }

    // Only the head matters to the rules; clearing a whole position takes longer than a game.
    position& restart() {
        std::memcpy(static_cast<void*>(board.get()), initial_head.data(), initial_head.size());
        root_move(*board) = NO_MOVE;
        return *board;
    }

private:
    std::unique_ptr<position> board = std::make_unique<position>();
    std::array<std::byte, POSITION_HEAD_BYTES> initial_head;
};

// The moves of any other game might happen to be legal here, and would mean something else.
bool is_ordinary_chess(const pgn_game& game) {
    constexpr std::array ORDINARY = {"",         "?",        "chess",  "Chess",        "normal",
                                     "standard", "Standard", "Normal", "From Position"};
    return std::ranges::count(ORDINARY, game.variant.value_or("")) &&
           (!game.fen || game.fen->empty() || game.fen->starts_with(START_FEN));
}

void report_skipped_game(const pgn_game& game, std::size_t plies_played) {
    send_line("Skipping\n");
    log_err(plies_played % 2 == 0 ? "warning : parse_pgn_file() skipping game 01\n"
                                  : "warning : parse_pgn_file() skipping game 02\n",
            STAMPED);
    log_err("\n<<<<<<<<<<<<<<<< Game fragment >>>>>>>>>>>>>>>>\n", UNSTAMPED);
    log_err('\n' + std::string(game.text.substr(0, FRAGMENT_LENGTH)) + '\n', UNSTAMPED);
    log_err("\n\n\n", UNSTAMPED);
}

// The whole game in coordinate text, or nothing when it is to be skipped.
std::optional<move_line> validate_game(const pgn_game& game, position& board) {
    if (!game.result || game.result->starts_with('*')) {
        send_line("Skipping - no game result");
        return std::nullopt;
    }
    move_line line;
    if (is_ordinary_chess(game)) {
        for (const std::string_view word : game.moves) {
            auto move = parse_pgn_move(board, word);
            if (!move) break;
            line.push_back(std::move(*move));
        }
    }
    if (!line.empty() && line.size() == game.moves.size() && !game.malformed) return line;
    report_skipped_game(game, line.size());
    return std::nullopt;
}

// Only a game with a result gets here.
game_result result_of(const pgn_game& game) {
    const std::string_view result = *game.result;  // NOLINT(bugprone-unchecked-optional-access)
    if (result.starts_with("1-0")) return &game_counters::white_wins;
    if (result.starts_with("0-1")) return &game_counters::black_wins;
    return &game_counters::draws;
}

// Keys misplace a pawn that took en passant and a piece that promoted, so two positions can share a
// node, and one of its moves can lead to a different key from each. Neither happens on a full
// board.
bool may_share_its_node(const book_pos& p) {
    int men_left = 0;
    for (const auto& side_boards : p.boards)
        for (const bitboard board : side_boards) men_left += count_bits(board);
    return men_left < 32;
}

// Makes the move on `p` and stores it in the chain of `node`, p's head node, unless it is there.
// Gives the head node of the position reached.
std::optional<book_node> walk_next_node(book_node node, std::string_view move, book_pos& p) {
    const bool may_be_shared = may_share_its_node(p);
    make_move(p, move);
    const position_id child = id_of(p);

    const auto slot = find_move_in_position(node, move);
    if (!slot) return fail("walk_next_node() 01\n");
    const bool is_new_move = *slot != MOVE_IS_STORED;
    if (is_new_move) store_move(node, *slot, move);

    const auto index = find_position(child);
    if (!index) return fail(is_new_move ? "walk_next_node() 02\n" : "walk_next_node() 21\n");
    if (*index == NOT_IN_BOOK && (is_new_move || may_be_shared)) {
        const book_node created = create_dat_entry(child);
        create_idx_entry(child, created.index);
        return created;
    }

    if (const auto known = read_dat_entry(*index, child)) return known;
    if (!is_new_move) return fail("walk_next_node() 22\n");
    return fail(*slot == LINK_SLOT ? "walk_next_node() 07\n" : "walk_next_node() 10\n");
}

void count_game(book_node& node, game_result result) {
    if (node.index == ROOT_NODE) return;  // not even for a game that returns to it
    std::int32_t& counter = node.entry.games.*result;
    if (counter < INT32_MAX) ++counter;
    write_dat_entry(node);
}

bool add_game(std::span<const std::string> line, game_result result) {
    auto node = load_root();
    if (!node) return fail("parse_pgn_file() 05\n");
    book_pos p = init_book_pos();
    for (const std::string& move : line) {
        const colour mover = side_to_move(p);
        node = walk_next_node(*node, move, p);
        if (!node) return fail(mover == WHT ? "parse_pgn_file() 02\n" : "parse_pgn_file() 03\n");
        count_game(*node, result);
    }
    return true;
}

// Between games: keeps the index's unsorted part short and the changes in memory few.
bool tidy_book() {
    if (unsorted_entry_count() > MAX_UNSORTED_ENTRIES && !merge_do())
        return fail("parse_pgn_file() 04\n");
    return unsaved_node_count() <= MAX_UNSAVED_NODES || save_changes();
}

bool parse_pgn_file(std::string_view text, std::size_t book_depth) {
    scratch_board board;
    int game_number = 0;
    while (const auto game = read_pgn_game(text)) {
        const text_buffer progress = formatted("\nParsing game %d:", ++game_number);
        send_line(progress);
        const auto line = validate_game(*game, board.restart());
        if (!tidy_book()) return false;
        if (!line) continue;

        // The second pass announces itself again, with a dot for each further move number.
        const std::size_t dots = std::min(book_depth, (line->size() - 1) / 2);
        send_line(std::string(progress).append(dots, '.'));
        const auto opening = std::span(*line).first(std::min(2 * book_depth, line->size()));
        if (!add_game(opening, result_of(*game)) || !tidy_book()) return false;
    }
    return true;
}

// Adding to a book that was cut short would bury the damage under new nodes.
bool book_is_whole() {
    const auto node_count = count_saved_nodes();
    return node_count && check_index(*node_count);
}

}  // namespace

bool add_pgn_file(const std::filesystem::path& pgn_file, int book_depth) {
    const auto pgn = load_pgn_file(pgn_file);
    if (!pgn) return fail("add_pgn_file() 01\n");
    if (begin_changes() && book_is_whole() &&
        parse_pgn_file({pgn->bytes.get(), pgn->size}, book_depth) && save_changes())
        return true;
    close_files();
    return fail("add_pgn_file() 02\n");
}

}  // namespace morvane
