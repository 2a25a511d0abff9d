/*
 * Builds positions from the name of a table, judges their legality by plain geometry and hands
 * them to the table's index function. The constructor derives the men from the name and leaves
 * them all on square 0, so a caller has to set the squares before asking for legality or an index.
 * Everything else walks the same list of men, which keeps the kings at places 0 and 1, matching
 * their sides.
 */
#include "egtb/table_position.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace morvane {
namespace {

// The place of a letter here is used as the value of its piece_type, both when a name is read and
// when a position is printed, so the order must follow that enumeration.
constexpr std::string_view LETTERS = "pnbrqk";

int sign(int value) { return (value > 0) - (value < 0); }

// Files and ranks are compared separately, so nothing wraps around the edge: h4 and a5 are
// neighbours as numbers, 31 and 32, but seven files apart.
bool attacks(const table_man& man, int target, bitboard occupied) {
    const int files = target % 8 - man.square % 8, ranks = target / 8 - man.square / 8;
    const bool straight = files == 0 || ranks == 0, diagonal = std::abs(files) == std::abs(ranks);
    switch (man.type) {
        case PAWN: return std::abs(files) == 1 && ranks == (man.side == 0 ? 1 : -1);
        case KNIGHT: return std::abs(files * ranks) == 2;
        case KING: return std::abs(files) <= 1 && std::abs(ranks) <= 1;
        default: break;
    }
    if (!(straight && man.type != BISHOP) && !(diagonal && man.type != ROOK)) return false;
    // From a1 to d4 the step is 9, and squares 9 and 18 must be empty. The target itself is not
    // tested, because the man attacked stands there.
    const int step = 8 * sign(ranks) + sign(files);
    for (int square = man.square + step; square != target; square += step)
        if (contains(occupied, square)) return false;
    return true;
}

// `side` is the one that may capture. With side A to move and `ep` on e6, the pawn has come from
// e7, so e6 and e7 must be empty, an enemy pawn must stand on e5 and an own one on d5 or f5.
bool allows_en_passant(const table_position& position, bitboard occupied) {
    const int ep = position.ep, forward = position.side == 0 ? 8 : -8;
    if (ep / 8 != (position.side == 0 ? RANK_6 : RANK_3)) return false;
    if (contains(occupied, ep) || contains(occupied, ep + forward)) return false;
    bool victim = false, capturer = false;
    for (const table_man& man : position.men()) {
        if (man.type != PAWN) continue;
        victim |= man.side != position.side && man.square == ep - forward;
        capturer |= man.side == position.side && attacks(man, ep, occupied);
    }
    return victim && capturer;
}

}  // namespace

table_position::table_position(const egtb_desc& table, int side_to_move)
    : desc(&table), side(side_to_move), all_men{{{0, KING, 0}, {1, KING, 0}}} {
    int owner = 0;
    // The first letter is the king of A, already in the list, and the second 'k' hands the men
    // after it to the other side. "kqkr" gives a queen to side 0 and a rook to side 1.
    for (const char letter : std::string_view(table.name).substr(1)) {
        if (letter == 'k')
            owner = 1;
        else
            all_men[count++] = {owner, static_cast<piece_type>(LETTERS.find(letter)), 0};
    }
}

bool table_position::has_pawns() const {
    return std::ranges::any_of(men(), [](const table_man& man) { return man.type == PAWN; });
}

bool table_position::is_legal() const {
    bitboard occupied = 0;
    for (const table_man& man : men()) {
        if (contains(occupied, man.square)) return false;
        if (man.type == PAWN && (man.square < 8 || man.square >= 56)) return false;
        occupied |= set_mask(man.square);
    }
    // Needs the complete occupancy, so it cannot be merged with the loop above. As kings attack
    // too, this also rules out kings on adjacent squares.
    for (const table_man& man : men())
        if (man.side == side && attacks(man, all_men[1 - side].square, occupied)) return false;
    return ep == EGTB_NO_EN_PASSANT || allows_en_passant(*this, occupied);
}

// Splits the men by side in list order, which puts each king first, and closes both lists with the
// end mark.
std::uint64_t table_position::index(bool invert) const {
    std::array<egtb_piece_list, 2> lists{};
    std::array<int, 2> sizes{};
    for (const table_man& man : men())
        lists[man.side][sizes[man.side]++] = piece_word(man.type, man.square);
    lists[0][sizes[0]] = lists[1][sizes[1]] = EGTB_LIST_END;
    return desc->index_fn[side](lists[0], lists[1], ep, invert);
}

// The image is applied to the en passant square as well, or it would no longer lie behind its
// pawn. Legality is not checked again, so a flip of the ranks can spoil a position with pawns.
table_position table_position::mapped(int (*image)(int)) const {
    table_position result = *this;
    for (table_man& man : result.men()) man.square = image(man.square);
    if (ep != EGTB_NO_EN_PASSANT) result.ep = image(ep);
    return result;
}

std::ostream& operator<<(std::ostream& out, const table_position& position) {
    out << position.desc->name << " side " << position.side << " ep " << position.ep << ':';
    for (const table_man& man : position.men())
        out << ' ' << (man.side == 0 ? "PNBRQK" : LETTERS)[man.type]
            << static_cast<char>('a' + man.square % 8) << man.square / 8 + 1;
    return out;
}

}  // namespace morvane
