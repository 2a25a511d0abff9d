// The registry of catalogue.h: a tree with one level for each of the ten material counts.

#include <algorithm>
#include <new>
#include <span>

#include "egtb/allocation.h"
#include "egtb/catalogue.h"
#include "egtb/index_rule.h"

namespace morvane {
namespace {

constexpr int MOST_MEN = 4;  // beside the kings
constexpr int LEVELS = std::tuple_size_v<material_counts>;

struct signature_node {
    int max;  // the highest count: the men that the levels above have left over
    std::array<signature_node*, MOST_MEN + 1> children{};
    std::array<int, MOST_MEN + 1> tables{};  // on the last level
};

signature_node* signature_root = nullptr;

// `depth` is the number of levels below the node.
signature_node* new_signature_node(int max, int depth) {
    auto* node = new (alloc_or_exit(sizeof(signature_node))) signature_node{max};
    if (depth > 0)
        for (int count = 0; count <= max; ++count)
            node->children[count] = new_signature_node(max - count, depth - 1);
    return node;
}

// Null when the tree has no place for so many men.
int* find_signature_leaf(const material_counts& counts) {
    signature_node* node = signature_root;
    for (int level = 0; node != nullptr; ++level) {
        const int count = counts[level];
        if (count < 0 || count > node->max) break;
        if (level == LEVELS - 1) return &node->tables[count];
        node = node->children[count];
    }
    return nullptr;
}

bool set_signature_leaf(int value, const material_counts& counts) {
    int* leaf = find_signature_leaf(counts);
    if (leaf != nullptr) *leaf = value;
    return leaf != nullptr;
}

// Counts the men after the king that begins `text`, and returns the text from the next king on.
std::string_view count_name_pieces(std::span<int> counts, std::string_view text) {
    std::size_t next = 1;
    for (; next < text.size() && text[next] != 'k'; ++next)
        ++counts[type_of_name_letter(text[next])];
    return text.substr(std::min(next, text.size()));
}

}  // namespace

material_counts parse_egtb_name(std::string_view name) {
    material_counts counts{};
    const std::string_view side_b = count_name_pieces(counts, name);
    count_name_pieces(std::span(counts).subspan(MATERIAL_OF_B), side_b);
    return counts;
}

void build_signature_tree() {
    if (signature_root == nullptr) signature_root = new_signature_node(MOST_MEN, LEVELS - 1);
}

bool register_egtb_signature(const egtb_desc& desc) {
    material_counts counts = parse_egtb_name(desc.name);
    if (!set_signature_leaf(desc.number, counts)) return false;
    if ((desc.flags & EGTB_SYMMETRIC) != 0) return true;
    std::ranges::rotate(counts, counts.begin() + MATERIAL_OF_B);
    return set_signature_leaf(-desc.number, counts);
}

int find_egtb_by_counts(const material_counts& counts) {
    const int* leaf = find_signature_leaf(counts);
    return leaf != nullptr ? *leaf : 0;
}

}  // namespace morvane
