/*
 * Manages the shared records through which the master hands out moves of its open nodes and
 * collects their scores. The master opens a split point at a node, then alternates between drawing
 * a move and posting its result, while searchers post results under the generation of their job.
 * Each opening takes a new generation from record 0, which is how a late result is recognised and
 * dropped. Changes to the records are made under split_lock, but the abort and job checks read
 * without it. A cut marks the records from its ply down as aborted, and closing them clears the
 * mark.
 */
#include "search/split_points.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "board/repetition.h"
#include "eval/phase_tables.h"
#include "logs/log_files.h"
#include "platform/child_process.h"
#include "search/parameters.h"
#include "search/pickers.h"
#include "search/statistics.h"

namespace morvane {
namespace {

// Generations count up from here, clear of the 0 that marks a master's post and the 1 that
// dist_job_generation starts with.
constexpr int FIRST_GENERATION = 143;

// Slots past slot_count may still hold moves of an earlier node, so loops must stay within this
// part.
std::span<split_move> published(split_point& split) {
    return std::span(split.moves).first(split.slot_count);
}

// Both ends are included, and a first ply beyond the last closes nothing. Moves, bounds and
// generation stay; clearing active is enough to make is_current refuse a searcher's post.
void close_splits(int first_ply, int last_ply) {
    for (int ply = first_ply; ply <= last_ply; ++ply) {
        split_point& split = split_points[ply];
        split.active = 0;
        split.workers = split.top_slot = split.alpha_raised = 0;
        split.aborted = 0;
        split.abort_ply = 0;
        split.master_taken = 0;
        split.searcher_taken = 0;
    }
}

// The split at ply itself stays open and becomes the one that distrib_check_abort consults for
// deeper nodes.
void close_splits_below(int ply) {
    close_splits(ply + 1, SSPLIT);
    dist_split_ply = ply;
}

// The addresses are the master's own, so this must run in the master. It is repeated before each
// move, as the node's values may have changed since the split was opened.
void refresh_node_values(split_point& split) {
    split.depth = *split.depth_ref;
    split.ext_total = *split.ext_ref;
    split.flags1 = *split.flags1_ref;
    split.flags2 = *split.flags2_ref;
    split.node_type = *split.node_type_ref;
}

void describe_node(split_point& split, const search_node& node) {
    copy_position_image(split.pos_image, node.p, node.ply);
    split.iter_depth = iteration_depth;
    split.mtply = MTPLY;
    split.ssplit = SSPLIT;
    split.gtm = GTM;
    split.depth_ref = &node.depth;
    split.ext_ref = &node.ext;
    split.flags1_ref = &node.flags;
    split.flags2_ref = &node.child_flags;
    split.node_type_ref = &node.type;
    refresh_node_values(split);
}

// Publishes the picker's next move that is not there yet; false when there is none, or no room.
bool publish_move(split_point& split, const search_node& node, int alpha, int beta) {
    if (split.slot_count == std::ssize(split.moves)) return false;
    while (const move_word move = pick_top_move(node.hash.flags, node.p)) {
        const auto is_this = [&](const split_move& slot) { return same_move(slot.move, move); };
        // The picker can offer a move that is already published. A second slot for it would have
        // it searched twice, so the loop asks for the next one.
        if (std::ranges::any_of(published(split), is_this)) continue;
        // With a null move in slot 0, slots 0 and 1 are reserved and slot 2 is the first free one;
        // without it, only slot 0 is reserved.
        const bool reserved = split.slot_count == 0 ||
                              (split.slot_count == 1 && split.moves[0].phase == PHASE_NULL_MOVE);
        split.moves[split.slot_count++] = {.move = move,
                                           .state = reserved ? SLOT_RESERVED : SLOT_FREE,
                                           .alpha = alpha,
                                           .beta = beta,
                                           .score = NO_RESULT,
                                           .no_alpha = 0,
                                           .no_beta = 0,
                                           .phase = node.picker.move_phase};
        return true;
    }
    return false;
}

// Slots are tried in the order of publication, which keeps the picker's ordering. If none can be
// handed out, the last one still with a searcher is returned, and the master searches that move as
// well.
split_move* choose_slot_for_master(split_point& split) {
    split_move* unfinished = nullptr;
    for (int index = 0; index < split.slot_count; ++index) {
        split_move& slot = split.moves[index];
        if (slot.state == SLOT_WITH_SEARCHER) unfinished = &slot;
        if (slot.state != SLOT_FREE && slot.state != SLOT_RESERVED) continue;
        split.top_slot = std::max(split.top_slot, index);
        return &slot;
    }
    return unfinished;
}

bool has_result(const split_move& slot) {
    return slot.state == SLOT_FINISHED && slot.score != NO_RESULT;
}

void finish_slot(split_point& split, split_move& slot, int score, bool no_alpha, bool no_beta) {
    // Read before the state changes, so that a move finished a second time gets its new score but
    // is counted once in done_count.
    const bool is_new = slot.state != SLOT_FINISHED;
    slot.score = score;
    slot.no_alpha = no_alpha;
    slot.no_beta = no_beta;
    // The state comes last: a searcher killed before it leaves a move that the master will search.
    std::atomic_ref(slot.state).store(SLOT_FINISHED, std::memory_order_release);
    split.done_count += is_new;
}

// One call of distrib_post_result.
struct posting {
    split_point& split;
    const split_result& result;
    move_word* best_move;
    // Both start below any useful score: -STOPPED comes back if no slot contributes, and a score
    // of -MATE cannot become the best.
    int totscore = -STOPPED, best_score = -MATE;

    void take_in(const split_move& slot) {
        if (!has_result(slot) || slot.no_alpha) return;
        if (best_move && slot.score > result.alfa && slot.score > best_score) {
            *best_move = slot.move;
            best_score = slot.score;
        }
        // The score is clamped to the window before it counts. With alfa 20 and beta 60, scores of
        // 10, 44 and 90 count as 20, 44 and 60.
        totscore = std::max(totscore, std::min(std::max(slot.score, result.alfa), result.beta));
    }

    // Bounds that contradict each other are reported, and the search goes on.
    void trace_if(bool wrong, int number) const {
        if (!wrong) return;
        log_err(
            formatted("\n<distrib %03d> alfa=%d,beta=%d,ply=%d,score=%d,move=%u,bestmove=%u,%s\n",
                      number, result.alfa, result.beta, result.ply, result.score, result.move,
                      best_move ? *best_move : NO_MOVE, result.tag),
            STAMPED);
        log_err(
            formatted("m_alfa=%d,m_beta=%d,totscore=%d\n", split.m_alfa, split.m_beta, totscore),
            STAMPED);
        log_err(
            formatted("ctl_thinking=%d,ctl_pondering=%d,ctl_stopnow=%d,ctl_force=%d\n",
                      bool{ctl_thinking}, bool{ctl_pondering}, bool{ctl_stopnow}, bool{ctl_force}),
            STAMPED);
    }

    // To `score` if that is below `limit`, else to just under m_beta.
    void raise_alfa(int score, int limit) const {
        if (result.no_alpha || split.m_alfa >= score) return;
        // With m_beta at 60 and used as the limit, 44 is taken as it is, while 60 or more gives
        // 58, leaving a window of NULL_WINDOW.
        split.m_alfa = score < limit ? score : split.m_beta - NULL_WINDOW;
        split.alpha_raised = 1;
    }

    // m_alfa moves before m_beta, because the new m_beta is held at least NULL_WINDOW above it.
    // With m_alfa raised to 44, a result's beta of 40 brings m_beta down to 46, not 40.
    void move_bounds() const {
        raise_alfa(totscore, split.m_beta);
        trace_if(result.alfa >= result.beta, 1);
        trace_if(split.m_alfa >= split.m_beta, 2);
        raise_alfa(result.alfa, split.m_beta - 1);
        if (!result.no_beta) {
            if (split.m_beta > result.beta)
                split.m_beta = std::max(result.beta, split.m_alfa + NULL_WINDOW);
            trace_if(split.m_beta < result.beta, 5);
        }
        trace_if(result.alfa >= result.beta, 6);
        trace_if(split.m_alfa >= split.m_beta, 7);
    }
};

// The generation must match too: the same ply may have been opened again for another node since
// the job was given out.
bool is_current(const split_point& split, int generation) {
    return split.active && !split.aborted && split.generation == generation;
}

void stop_job() {
    ctl_dist_stop = true;
    ctl_stopnow = true;
}

}  // namespace

void prepare_split_points() {
    group_record().generation = FIRST_GENERATION;
    group_record().split_lock = SPIN_LOCK_HELD;
}

distrib_lock::distrib_lock() {
    // The negated process id tells waiters who holds the lock, so they can find out whether that
    // process has ended.
    static const std::int32_t own_mark = -own_process_id();
    spin_lock_word& word = group_record().split_lock;
    while (!try_spin_lock(word, own_mark)) {
        // Nobody holds it for this long unless they have lost their processor, or their life.
        const std::int32_t holder = word.load(std::memory_order_relaxed);
        if (holder < 0 && process_has_ended(-holder))
            take_back_spin_lock(word, holder);
        else if (holder != SPIN_LOCK_FREE)
            std::this_thread::yield();
    }
}

distrib_lock::~distrib_lock() { release_spin_lock(group_record().split_lock); }

void copy_position_image(position& to, const position& from, int ply) {
    std::memcpy(&to, &from, POSITION_HEAD_BYTES);
    // The entry at ply is included: for ply 3, entries 0 to 3 are copied.
    std::copy_n(from.plies.begin(), ply + 1, to.plies.begin());
}

void publish_rep3table(position& p) {
    clear_repetition_counts(p);
    const distrib_lock lock;
    // A number that the group has not seen before, whatever has become of the position meanwhile.
    p.rep3_generation = ++group_record().generation;
    group_record().rep3_copy = p.rep3table;
    std::memcpy(&group_record().pos_image, &phase_data, sizeof phase_data);
}

void adopt_phase_tables() {
    // The tables are laid over record 0's position image as plain bytes, so they have to fit in
    // it.
    static_assert(sizeof phase_data <= sizeof(position));
    std::memcpy(&phase_data, &group_record().pos_image, sizeof phase_data);
}

void distrib_publish_ssplit() {
    const distrib_lock lock;
    group_record().deepest_split = SSPLIT;
}

void distrib_clear_splits() {
    const distrib_lock lock;
    close_splits(ROOT_PLY, DEEPEST_SPLIT_PLY);
}

void distrib_open_split(const search_node& node) {
    ++stats.s_nodes;
    const distrib_lock lock;
    close_splits(node.ply, node.ply == ROOT_PLY ? DEEPEST_SPLIT_PLY : SSPLIT);
    dist_split_ply = node.ply;

    split_point& split = split_points[node.ply];
    split.slot_count = split.done_count = 0;
    split.m_alfa = node.alpha0;
    split.m_beta = node.beta0;
    // A new number makes jobs from an earlier node at this ply stale.
    split.generation = ++group_record().generation;
    describe_node(split, node);
    // Down to GTM the whole move list is published at once, ready for searchers. Deeper nodes get
    // their moves one at a time from distrib_next_move.
    if (node.ply <= GTM) {
        while (publish_move(split, node, node.alpha0, node.beta0)) {
        }
        group_record().adist_moves += split.slot_count;
    }
    // Set after the rest, so the record is filled in before it counts as open.
    split.active = 1;
}

move_word distrib_next_move(const search_node& node, int beta) {
    const distrib_lock lock;
    // The master is back at this node, so whatever was open below it is finished with.
    close_splits_below(node.ply);
    split_point& split = split_points[node.ply];
    refresh_node_values(split);
    // The result is not needed: when nothing new can be published, a slot published earlier may
    // still be waiting.
    publish_move(split, node, node.alpha, beta);

    split_move* slot = choose_slot_for_master(split);
    if (!slot) return NO_MOVE;
    ++group_record().lcl_moves;
    slot->state = SLOT_WITH_MASTER;
    // The window is written again because alpha may have risen since the slot was published.
    slot->alpha = node.alpha;
    slot->beta = beta;
    // The picker may have run ahead while publishing, so the phase is the one stored with this
    // move, not the picker's present one.
    node.picker.move_phase = slot->phase;
    return slot->move;
}

void distrib_close_splits_below(int ply) {
    const distrib_lock lock;
    close_splits_below(ply);
}

void distrib_refute_null(int ply, move_word move) {
    const distrib_lock lock;
    split_point& split = split_points[ply];
    // A null move can be refuted here only if it holds slot 0; otherwise nothing changes.
    if (split.moves[0].move != move) return;
    // With -MATE the move counts as done but cannot become the best move in a later posting.
    finish_slot(split, split.moves[0], -MATE, false, false);
    ++iNullUpd;
}

int distrib_post_result(const split_result& result, move_word* best_move) {
    const distrib_lock lock;
    split_point& split = split_points[result.ply];
    const bool by_searcher = result.generation != 0;
    // A stale post leaves the record untouched.
    if (by_searcher && !is_current(split, result.generation)) return -STOPPED;

    posting post{split, result, best_move};
    for (split_move& slot : published(split)) {
        // Results already in the slots are taken in first, since the window should move on the
        // best of them and the new score together.
        post.take_in(slot);
        // A searcher's result does not replace one that is already there, but the master's own
        // does.
        if (slot.move != result.move || (by_searcher && slot.state == SLOT_FINISHED)) continue;
        finish_slot(split, slot, result.score, result.no_alpha, result.no_beta);
        if (result.alfa != result.beta) {
            post.take_in(slot);
            post.move_bounds();
        }
        if (by_searcher) --split.workers;
    }
    return post.totscore;
}

// Each match replaces the one before. With a bound of 20 and finished scores of 44 and then 30,
// the second move is returned. Unlike take_in, this also accepts results marked no_alpha.
move_word distrib_best_result(int ply, int bound) {
    const distrib_lock lock;
    move_word best = NO_MOVE;
    for (const split_move& slot : published(split_points[ply]))
        if (has_result(slot) && slot.phase != PHASE_NULL_MOVE && slot.score > bound)
            best = slot.move;
    return best;
}

void distrib_abort_splits(int ply) {
    if (!ctl_distribution || ply == ROOT_PLY || ply > SSPLIT) return;
    // A searcher may abort only the split of its own job, and only while that job is current;
    // otherwise it would stop work on a different node.
    if (ctl_client && ply != dist_job_ply) return;
    const distrib_lock lock;
    if (ctl_client && !is_current(split_points[ply], dist_job_generation)) return;
    // A cut at ply 5 with SSPLIT at 8 marks records 5 to 8, all with abort_ply 5.
    for (split_point& split : split_points.subspan(ply, SSPLIT - ply + 1)) {
        split.abort_ply = ply;
        split.aborted = 1;
    }
}

abort_state distrib_check_abort(int ply) {
    if (ctl_client) {
        const split_point& job = split_points[dist_job_ply];
        if (job.generation != dist_job_generation || job.aborted) stop_job();
        return NOT_ABORTED;
    }
    // A node below the last split has no open record of its own and looks at that split instead.
    // After an abort at ply 5 with dist_split_ply at 7, ply 9 reads record 7 and gets
    // ABORTED_ABOVE, while ply 5 gets ABORTED_HERE.
    const split_point& split = split_points[std::min(ply, dist_split_ply)];
    if (!split.aborted) return NOT_ABORTED;
    return split.abort_ply == ply ? ABORTED_HERE : ABORTED_ABOVE;
}

void distrib_check_job() {
    const split_point& job = split_points[dist_job_ply];
    // Closing a split clears its aborted mark, so this check goes by active.
    if (ctl_client && (!job.active || job.generation != dist_job_generation)) stop_job();
}

}  // namespace morvane
