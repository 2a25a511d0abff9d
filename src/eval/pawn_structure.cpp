#include "eval/pawn_structure.h"

#include "eval/pawn_info.h"
#include "eval/pawn_masks.h"
#include "eval/phase_tables.h"
#include "eval/shelter.h"

namespace morvane {
namespace {

// By the pawn's rank, counted from its own side.
constexpr std::array passer_rank_value = {0, 8, 17, 32, 65, 96, 161, 0};

// By the number of such pawns: on one file, of one side, or of pairs standing head to head.
constexpr std::array doubled_penalty = {0, 0, 5, 15, 20, 25, 30};
constexpr std::array isolated_penalty = {0, 10, 18, 36, 49, 56, 69, 84, 101};
constexpr std::array isolated_open_penalty = {0, 5, 10, 16, 21, 26, 31, 36, 41};
constexpr std::array blocked_pairs_penalty = {0, 0, 6, 25, 40, 65, 80, 95, 97};

constexpr int CONNECTED = 2;
constexpr int BACKWARD = 10, BACKWARD_AGAINST_TWO = 15, BACKWARD_IN_CENTRE = 10;
constexpr int EIGHT_PAWNS = 14;
constexpr int MOBILE_PAWNS_WANTED = 3, IMMOBILE = 12;

// The pawns as one side sees them.
template <colour Us>
struct pawn_view {
    static constexpr colour Them = other(Us);
    static constexpr int AHEAD = forward(Us);

    bitboard ours, theirs, all = ours | theirs;
    bitboard paths = find_paths();

    int attackers(int square) const { return count_bits(pawn_attacks[Us][square] & theirs); }
    int defenders(int square) const { return count_bits(pawn_attacks[Them][square] & ours); }
    int future_defenders(int square) const {
        return count_bits(pawn_attacks[Them][square] & paths);
    }

    bool is_isolated(int pawn) const { return !(ours & adjacent_files_mask(pawn)); }
    bool is_unopposed(int pawn) const { return !(theirs & front_span(Us, pawn)); }
    bool is_passed(int pawn) const { return !(theirs & passed_mask(Us, pawn)); }

    // Where our pawns stand or can advance to, up to the sixth rank.
    bitboard find_paths() const {
        constexpr bitboard UP_TO_SIXTH = ranks_in_front(Them, relative_square(Us, A7));
        const bitboard lost = pawn_attacks_west(Them, theirs) & pawn_attacks_east(Them, theirs) &
                              ~attacked_by_pawns(Us, ours);
        const bitboard passable = UP_TO_SIXTH & ~all & ~lost;
        bitboard reached = ours & UP_TO_SIXTH;
        for (int rank = RANK_2; rank < RANK_6; ++rank)
            reached |= shifted(reached, AHEAD) & passable;
        return reached;
    }

    // As many pawns each, and none that has slipped past an enemy on its own file.
    bool is_balanced(wing flank) const {
        const bitboard own = ours & files_of(flank);
        const bitboard behind =
            shifted(own, -AHEAD) | shifted(own, -2 * AHEAD) | shifted(own, -3 * AHEAD);
        return count_bits(own) == count_bits(theirs & files_of(flank)) && !(behind & theirs);
    }
};

// Whether the rearmost pawn of an adjacent file can walk up to the pawn unhindered.
template <colour Us>
bool can_be_supported(const pawn_view<Us>& pawns, int pawn) {
    constexpr colour Them = other(Us);
    bitboard walked_ranks = ranks_in_front(Them, pawn);
    // Only White's walk takes in the square beside the pawn, and not on the a-file.
    if constexpr (Us == WHT) walked_ranks |= rank_mask(pawn) & ~file_mask(FILE_A);

    const bitboard attacked = attacked_by_pawns(Them, pawns.theirs);
    for (bitboard behind = pawns.ours & attack_span(Them, pawn); behind;) {
        const int supporter = rearmost(Us, behind);
        const bitboard walk = front_span(Us, supporter) & walked_ranks;
        if (!contains(attacked, supporter) && !(walk & (attacked | pawns.all))) return true;
        behind &= ~file_mask(supporter);
    }
    return false;
}

template <colour Us>
int backward_penalty(const pawn_view<Us>& pawns, int pawn) {
    if (!pawns.is_unopposed(pawn) || pawns.defenders(pawn) > pawns.attackers(pawn)) return 0;
    const int stop = pawn + forward(Us);
    const int attackers = pawns.attackers(stop), defenders = pawns.defenders(stop);
    if (attackers == 0 || defenders > attackers || can_be_supported(pawns, pawn)) return 0;
    return (attackers - defenders == 2 ? BACKWARD_AGAINST_TWO : BACKWARD) +
           (is_one_of<Us>(pawn, C3, D3, E3, F3) ? BACKWARD_IN_CENTRE : 0);
}

// Whether the pawn holds its own where it first meets resistance, and is passed from there on.
template <colour Us>
bool can_force_its_way(const pawn_view<Us>& pawns, int pawn) {
    if (contains(pawns.all, pawn + forward(Us))) return false;
    int square = pawn;
    for (; relative_rank(Us, square) < RANK_7; square += forward(Us)) {
        if (contains(pawns.all, square + forward(Us))) break;
        const int attackers = pawns.attackers(square);
        if (attackers > pawns.future_defenders(square)) return false;
        if (attackers > 0) break;
    }
    return pawns.is_passed(square + forward(Us));
}

// A d- or e-pawn, helped by the other centre pawn and with no enemy on the bishop's file beside it.
template <colour Us>
bool is_centre_candidate(const pawn_view<Us>& pawns, int pawn) {
    const bool on_d_file = file_of(pawn) == FILE_D;
    const int inward = on_d_file ? 1 : -1;
    const int beside_stop = pawn + forward(Us) + inward;
    // The helper stands level or behind, but that of Black's e-pawn at least two ranks ahead.
    const colour helper_direction = Us == BLK && !on_d_file ? Us : other(Us);
    const bitboard far_wing = files_of(other_wing(wing_of(pawn)));
    return (pawns.ours & front_span(helper_direction, beside_stop)) &&
           !(pawns.theirs & front_span(Us, pawn - inward)) &&
           count_bits(pawns.theirs & far_wing) <= count_bits(pawns.ours & far_wing) &&
           can_force_its_way(pawns, pawn);
}

// A b- or g-pawn that, with its rook's pawn, faces no more than a rook's pawn.
template <colour Us>
bool is_flank_candidate(const pawn_view<Us>& pawns, int pawn) {
    const int outward = file_of(pawn) == FILE_B ? -1 : 1;
    const bitboard rook_file = file_mask(pawn + outward);
    if ((pawns.theirs & front_span(Us, pawn - outward)) || !(pawns.ours & rook_file) ||
        several(pawns.theirs & rook_file))
        return false;
    const int knight_pawn = foremost(Us, pawns.ours & file_mask(pawn));
    const int rook_pawn = foremost(Us, pawns.ours & rook_file);
    return ranks_ahead(Us, knight_pawn, rook_pawn) >= 0 ||
           (pawns.theirs & rook_file & relative_rank_mask(Us, RANK_7));
}

// For a pawn that is not passed.
template <colour Us>
bool is_candidate(const pawn_view<Us>& pawns, int pawn) {
    if (!pawns.is_unopposed(pawn)) return false;
    if (!pawns.is_isolated(pawn) && pawns.attackers(pawn) == 0 && !pawns.is_balanced(wing_of(pawn)))
        return can_force_its_way(pawns, pawn);
    if (pawns.theirs & file_mask(pawn)) return false;
    switch (file_of(pawn)) {
        case FILE_D:
        case FILE_E: return is_centre_candidate(pawns, pawn);
        case FILE_B:
        case FILE_G: return is_flank_candidate(pawns, pawn);
        default: return false;
    }
}

// The outermost of three pawns on neighbouring files, of which only the middle one is opposed.
template <colour Us>
bool heads_majority(const pawn_view<Us>& pawns, int pawn) {
    const int inward = wing_of(pawn) == QUEEN_SIDE ? 1 : -1;
    const auto file = [&](int steps) { return file_mask(pawn + steps * inward); };
    return !(pawns.theirs & (file(0) | file(2) | file(3))) && (pawns.ours & file(1)) &&
           (pawns.ours & file(2)) && count_bits(pawns.theirs & file(1)) < 3;
}

// A blocked pawn on the sixth rank whose neighbour can give itself up to set it free.
template <colour Us>
bool has_lever(const pawn_view<Us>& pawns, int pawn) {
    if (relative_rank(Us, pawn) != RANK_6 || !contains(pawns.theirs, pawn + forward(Us)))
        return false;
    const bitboard enemies =
        pawns.theirs & ranks_in_front(Us, pawn - forward(Us)) & ~file_mask(pawn);
    for (const int neighbour : squares_of(pawns.ours & pawn_neighbours(pawn)))
        if (!(enemies & (file_mask(neighbour) | adjacent_files_mask(neighbour)))) return true;
    return false;
}

// Whether the pawn can make three steps, or reach an enemy pawn on bearable terms.
template <colour Us>
bool is_mobile(const pawn_view<Us>& pawns, int pawn) {
    const int steps = std::min(3, RANK_8 - relative_rank(Us, pawn));
    for (int step = 0, square = pawn; step < steps; ++step, square += forward(Us)) {
        if (const int attackers = pawns.attackers(square))
            return attackers <= pawns.future_defenders(square) + 1;
        if (contains(pawns.all, square + forward(Us))) return false;
    }
    return true;
}

// Only while both sides have many pawns are they asked to keep some of them mobile.
template <colour Us>
int immobility_penalty(const pawn_view<Us>& pawns) {
    if (count_bits(pawns.ours) <= 4 || count_bits(pawns.theirs) <= 4) return 0;
    int lacking = MOBILE_PAWNS_WANTED;
    for (const int pawn : squares_of(pawns.ours))
        if (is_mobile(pawns, pawn) && --lacking == 0) break;
    return IMMOBILE * lacking;
}

template <colour Us>
int record_passer(const pawn_view<Us>& pawns, int pawn, pht_entry& info) {
    passer_files(info, Us) |= 1 << file_of(pawn);
    // A White passer is linked only to a pawn beside it, a Black one to a defender as well.
    const bitboard links = Us == WHT ? pawn_neighbours(pawn) : pawn_links(BLK, pawn);
    if (pawns.ours & links) info.passer_links |= linked_passer(Us);

    const int value = passer_rank_value[relative_rank(Us, pawn)];
    return pawns.ours & front_span(other(Us), pawn) ? value - value / 2 : value;
}

template <colour Us>
void record_candidate(const pawn_view<Us>& pawns, int pawn, pht_entry& info) {
    file_set& candidates = candidate_files(info, Us);
    // Once the a-file has a candidate, majorities are no longer looked for, on either wing.
    if (is_candidate(pawns, pawn) || (!contains(candidates, FILE_A) && heads_majority(pawns, pawn)))
        candidates |= 1 << file_of(pawn);
}

// The score of one side's pawns, from that side; notes its passers and candidates in `info`.
template <colour Us>
int evaluate_pawns(const position& p, pht_entry& info) {
    const pawn_view<Us> pawns{p.brdP[Us], p.brdP[other(Us)]};
    // Within a rank that takes White's pawns from the h-file and Black's from the a-file.
    constexpr scan_order REAR_FIRST = Us == WHT ? HIGHEST_FIRST : LOWEST_FIRST;
    int score = 0, isolated = 0, isolated_open = 0;
    for (const int pawn : squares_of<REAR_FIRST>(pawns.ours)) {
        score += phase_data.pawn_advance[Us][pawn];
        score -= doubled_penalty[count_bits(pawns.ours & file_mask(pawn))];
        if (pawns.is_isolated(pawn)) {
            ++isolated;
            isolated_open += pawns.is_unopposed(pawn);
        } else {
            // White's links for both: a Black pawn is connected by defending, not by being
            // defended.
            if (pawns.ours & pawn_links(WHT, pawn)) score += CONNECTED;
            score -= backward_penalty(pawns, pawn);
        }
        if (pawns.is_passed(pawn))
            score += record_passer(pawns, pawn, info);
        else
            record_candidate(pawns, pawn, info);
        if (has_lever(pawns, pawn)) score += passer_rank_value[RANK_6] / 2;
    }
    return score - isolated_penalty[isolated] - isolated_open_penalty[isolated_open] -
           immobility_penalty(pawns);
}

// What the engine's own side pays for keeping the position closed.
int closed_position_penalty(const position& p) {
    const int blocked_pairs = count_bits(shifted(p.brdP[WHT], forward(WHT)) & p.brdP[BLK]);
    return blocked_pairs_penalty[blocked_pairs] +
           (count_bits(p.brdP[p.rootstm]) == 8 ? EIGHT_PAWNS : 0);
}

// A passer with no enemy pawn further out, and with pawns at least two files further in.
bool has_outside_passer(const position& p, colour side, file_set passers) {
    const bitboard all = all_pawns(p), theirs = p.brdP[other(side)];
    const int right = highest_bit(passers), left = lowest_bit(passers);
    return (right >= FILE_E && (all & files_left2_of(right)) &&
            !(theirs & files_right_of(right))) ||
           (left <= FILE_D && (all & files_right2_of(left)) && !(theirs & files_left_of(left)));
}

bool has_better_passer(const position& p, const pht_entry& info, colour side) {
    const file_set passers = passer_files(info, side);
    if (!passers) return false;
    const int outflanked = sides_outflanked(passers, passer_files(info, other(side)));
    if (outflanked == 2 && several(passers)) return true;
    return outflanked > 0 && info.passer_links != linked_passer(other(side)) &&
           has_outside_passer(p, side, passers);
}

bool has_outside_candidate(const pht_entry& info, colour side) {
    const file_set candidates = candidate_files(info, side);
    if (!candidates) return false;
    const colour enemy = other(side);
    const int outflanked =
        sides_outflanked(candidates, candidate_files(info, enemy) | passer_files(info, enemy));
    if (outflanked == 2 && several(candidates)) return true;
    return outflanked > 0 && !(info.passer_links & linked_passer(enemy));
}

std::uint8_t find_passer_flags(const position& p, const pht_entry& info) {
    std::uint8_t flags = 0;
    for (const colour side : {WHT, BLK}) {
        if (has_better_passer(p, info, side)) flags |= better_passer(side);
        if (has_outside_candidate(info, side)) flags |= outside_candidate(side);
    }
    for (const colour side : {WHT, BLK})
        if (!flags && info.passer_links == linked_passer(side)) flags = better_passer(side);
    return flags;
}

}  // namespace

pht_entry evaluate_pawn_structure(const position& p) {
    pht_entry info{};
    info.pawns = all_pawns(p);
    info.phk = p.phk;
    info.score = evaluate_pawns<WHT>(p, info) - evaluate_pawns<BLK>(p, info) -
                 seen_by(p.rootstm, closed_position_penalty(p));
    info.passer_flags = find_passer_flags(p, info);
    rate_shelters(p, info);
    return info;
}

}  // namespace morvane
