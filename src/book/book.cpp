#include "book/book.h"

#include <mutex>

#include "book/book_files.h"
#include "book/candidates.h"
#include "book/failure.h"

namespace morvane {
namespace {

enum request_state {
    IDLE = 1,  // no game is being followed
    FAILED,
    MOVE_GIVEN,
    AFTER_RESET,
    CANDIDATES_USED_UP,
    OUT_OF_BOOK,
    AFTER_MOVE,
    AFTER_TAKE_BACK,
    AFTER_SET_POSITION,
};

request_state book_state = IDLE;

// Every position since the last reset; the last one is the game position.
std::vector<book_pos> position_stack;

// Of the game position, from the first request for a move on.
candidate_list candidates;
std::size_t moves_given = 0;

// Keeps the shutdown from closing the files under a request that is reading them.
std::mutex files_in_use;

bool follows_a_game() { return book_state != IDLE && book_state != FAILED; }

failure fail_into(request_state state, std::string_view message) {
    book_state = state;
    return fail(message);
}

bool position_changed(request_state state) {
    book_state = state;
    candidates.clear();
    moves_given = 0;
    return true;
}

bool load_candidates(const legality_test& is_legal) {
    const std::lock_guard guard(files_in_use);
    const book_pos& here = position_stack.back();
    refresh_files();
    const auto node = find_position(id_of(here));
    if (!node) return fail_into(FAILED, "opening_request() 11 - OPN_NEXT_MOVE!\n");
    if (*node == NOT_IN_BOOK) {
        book_state = OUT_OF_BOOK;
        return false;
    }

    auto available = load_available_moves(here, *node, is_legal);
    if (!available) return fail_into(FAILED, "opening_request() 12 - OPN_NEXT_MOVE!\n");
    if (available->empty())
        return fail_into(OUT_OF_BOOK, "warning : opening_request() 13 - OPN_NEXT_MOVE!\n");
    candidates = std::move(*available);
    compute_weights(candidates, side_to_move(here));
    return true;
}

}  // namespace

bool init_opening(const std::filesystem::path& book_index_dir,
                  const std::filesystem::path& book_data_dir) {
    const std::lock_guard guard(files_in_use);
    position_changed(IDLE);
    if (!open_files(book_index_dir, book_data_dir)) return fail("init_opening() 01\n");
    return true;
}

void close_opening() {
    // Nothing is left to write, so files that are in use can wait for the end of the process.
    if (const std::unique_lock guard(files_in_use, std::try_to_lock); guard) close_files();
}

std::optional<std::string> opening_request(decltype(OPN_NEXT_MOVE), const legality_test& is_legal) {
    if (!follows_a_game()) return fail_into(FAILED, "opening_request() 10 - OPN_NEXT_MOVE!\n");
    if (book_state == CANDIDATES_USED_UP || book_state == OUT_OF_BOOK)
        return fail("warning : opening_request() 17 - OPN_NEXT_MOVE!\n");

    if (candidates.empty() && !load_candidates(is_legal)) return std::nullopt;
    if (moves_given >= candidates.size())
        return fail_into(CANDIDATES_USED_UP, "warning : opening_request() 15 - OPN_NEXT_MOVE!\n");

    auto move = pick_book_move(candidates, draw_book_random());
    if (!move && moves_given == 0)
        return fail_into(OUT_OF_BOOK, "warning : opening_request() 14 - OPN_NEXT_MOVE!\n");
    if (!move)
        return fail_into(CANDIDATES_USED_UP, "warning : opening_request() 16 - OPN_NEXT_MOVE!\n");
    ++moves_given;
    book_state = MOVE_GIVEN;
    return move;
}

bool opening_request(decltype(OPN_MAKE_MOVE), std::string_view coordinates) {
    if (!follows_a_game()) return fail_into(FAILED, "opening_request() 02 - OPN_MAKE_MOVE!\n");
    // A move that cannot be made still gets its entry, for the take-back that may follow.
    book_pos next = position_stack.back();
    make_move(next, coordinates);
    position_stack.push_back(next);
    return position_changed(AFTER_MOVE);
}

bool opening_request(decltype(OPN_BACK_MOVE)) {
    if (!follows_a_game()) return fail("opening_request() 21 - OPN_BACK_MOVE!\n");
    position_stack.pop_back();
    if (position_stack.empty()) {
        fail("get_pos_from_stack() 02\n");
        return fail_into(FAILED, "opening_request() 19 - OPN_BACK_MOVE!\n");
    }
    return position_changed(AFTER_TAKE_BACK);
}

bool opening_request(decltype(OPN_RESET_GAME)) {
    position_stack = {init_book_pos()};
    return position_changed(AFTER_RESET);
}

bool opening_request(decltype(OPN_SET_POSITION), const position& p) {
    position_stack = {pos2pos(p)};
    return position_changed(AFTER_SET_POSITION);
}

bool opening_request(decltype(OPN_RECEIVE_RESULT), int /*result*/) {
    if (follows_a_game()) book_state = IDLE;
    return true;
}

}  // namespace morvane
