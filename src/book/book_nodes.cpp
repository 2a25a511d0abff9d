/*
 * Reads nodes, walks the chains they form and gathers changes in memory until they are saved.
 * Nodes travel as copies: read_dat_entry hands one out, preferring an unsaved version to the
 * file's, and write_dat_entry puts a modified one back. To add a move, find_move_in_position leads
 * to the end of the chain and store_move fills the free slot. Saving calls append_new_nodes before
 * rewrite_changed_nodes, which raises the saved count and forgets the changes.
 */
#include "book/book_nodes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "book/failure.h"

namespace morvane {
namespace {

std::uint32_t saved_node_count = 0;
std::vector<dat_entry> new_nodes;
std::unordered_map<std::uint32_t, dat_entry> changed_nodes;

// With 100 saved and 3 new nodes, index 102 is new_nodes[2] and 103 is not found. The pointer must
// not be kept, since create_dat_entry may move new_nodes.
dat_entry* find_unsaved(std::uint32_t index) {
    if (index >= saved_node_count && index - saved_node_count < new_nodes.size())
        return &new_nodes[index - saved_node_count];
    const auto changed = changed_nodes.find(index);
    return changed == changed_nodes.end() ? nullptr : &changed->second;
}

// The view points into the slot, so it lives no longer than the node. A text that fills the slot
// needs no closing zero.
std::string_view text_of(const stored_move& slot) {
    return {slot.begin(), std::ranges::find(slot, '\0')};
}

// A continuation is always appended behind the node it continues. A link that points any other way
// is damage, and refusing it rules out loops.
std::optional<book_node> follow_link(const book_node& node) {
    const stored_move& link = node.entry.move_slots[LINK_SLOT];
    std::uint32_t next;
    // The index starts at the slot's second byte, where it need not be aligned, hence the memcpy.
    std::memcpy(&next, &link[1], sizeof next);
    if (link[0] != LINK_MARK || next <= node.index) return fail("read_dat_entry() 01\n");
    return read_dat_entry(next, id_of(node.entry));
}

// Offers the chain's moves to `wanted` until it takes one. The result is find_move_in_position's.
std::optional<int> walk_chain(book_node& node, auto wanted) {
    for (;;) {
        for (int slot = 0; slot <= LINK_SLOT; ++slot) {
            const std::string_view text = text_of(node.entry.move_slots[slot]);
            // An empty link slot counts as free too; store_move then turns it into a link.
            if (text.empty()) return slot;
            if (slot != LINK_SLOT && wanted(text)) return MOVE_IS_STORED;
        }
        const auto next = follow_link(node);
        if (!next) return std::nullopt;
        // The caller's node moves along, so that it ends as the one with the free slot.
        node = *next;
    }
}

void forget_changes() {
    new_nodes.clear();
    changed_nodes.clear();
}

}  // namespace

// saved_node_count is not reset here, so count_saved_nodes must run before a node is created for
// the new file.
void adopt_nodes(disk_file file) {
    dat_file = std::move(file);
    forget_changes();
}

std::optional<book_node> read_dat_entry(std::uint32_t index, position_id id) {
    book_node node{index, {}};
    if (const dat_entry* unsaved = find_unsaved(index)) {
        node.entry = *unsaved;
    } else if (!dat_file.read(node_offset(index), &node.entry)) {
        return fail("read_dat_entry() 01\n");
    }
    if (id_of(node.entry) != id) return fail("read_dat_entry() 01\n");
    return node;
}

std::optional<std::vector<std::string>> read_stored_moves(book_node node) {
    std::vector<std::string> moves;
    const auto collect = [&](std::string_view text) {
        moves.emplace_back(text);
        // Refusing each move keeps the walk going to the end of the chain.
        return false;
    };
    if (!walk_chain(node, collect)) return std::nullopt;
    return moves;
}

std::optional<int> find_move_in_position(book_node& node, std::string_view move) {
    const auto slot = walk_chain(node, [&](std::string_view text) { return text == move; });
    if (!slot) return fail("find_move_in_position() 01\n");
    return slot;
}

std::optional<std::uint32_t> count_saved_nodes() {
    const auto bytes = dat_file.size();
    if (!bytes) return fail("create_dat_entry() 01\n");
    // Part of a node at the end was left by a run that did not finish, and will be overwritten.
    saved_node_count = static_cast<std::uint32_t>(*bytes / sizeof(dat_entry));
    return saved_node_count;
}

book_node create_dat_entry(position_id id) {
    const auto index = static_cast<std::uint32_t>(saved_node_count + new_nodes.size());
    // The caller gets a copy; what it changes there must go back through write_dat_entry.
    return {index, new_nodes.emplace_back(dat_entry{.key = id.key, .flags = id.flags})};
}

void write_dat_entry(const book_node& node) {
    if (node.index >= saved_node_count) {
        new_nodes[node.index - saved_node_count] = node.entry;
    } else {
        changed_nodes.insert_or_assign(node.index, node.entry);
    }
}

void store_move(book_node last, int free_slot, std::string_view move) {
    // This refers to our own copy, so it stays valid when new_nodes grows below.
    stored_move& slot = last.entry.move_slots[free_slot];
    slot = {};
    if (free_slot == LINK_SLOT) {
        book_node continuation = create_dat_entry(id_of(last.entry));
        continuation.entry.games = last.entry.games;
        // Slot 0 takes a move, not a link, so the recursion ends one level down. That call also
        // writes the continuation back.
        store_move(continuation, 0, move);
        slot[0] = LINK_MARK;
        std::memcpy(&slot[1], &continuation.index, sizeof continuation.index);
    } else {
        // The last byte is held back and stays zero from the clearing above; a longer text is cut.
        move.copy(slot.data(), slot.size() - 1);
    }
    write_dat_entry(last);
}

std::size_t unsaved_node_count() { return new_nodes.size() + changed_nodes.size(); }

bool append_new_nodes() {
    // The saved count is left alone, so that take_back_new_nodes can still cut the file at its old
    // end.
    if (new_nodes.empty()) return true;
    if (!dat_file.write(node_offset(saved_node_count), new_nodes.data(), new_nodes.size()) ||
        !dat_file.sync())
        return fail("create_dat_entry() 02\n");
    return true;
}

void take_back_new_nodes() { dat_file.resize(node_offset(saved_node_count)); }

bool rewrite_changed_nodes() {
    // A failure keeps all changes in memory, and a repeated call writes the same entries again.
    for (const auto& [index, entry] : changed_nodes)
        if (!dat_file.write(node_offset(index), &entry)) return fail("write_dat_entry() 02\n");
    if (!changed_nodes.empty() && !dat_file.sync()) return fail("write_dat_entry() 02\n");
    // With 100 saved and 3 new nodes the count becomes 103, the next index to be given out.
    saved_node_count += static_cast<std::uint32_t>(new_nodes.size());
    forget_changes();
    return true;
}

}  // namespace morvane
