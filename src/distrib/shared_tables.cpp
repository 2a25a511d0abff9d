/*
 * Creates or opens the named mappings that a group of processes shares and hands typed views of
 * them to the search. The mapper goes on after a failure, so that each mapping it cannot get is
 * printed, and keeps the first errno for the final report. attach_tables runs only when all of
 * them were obtained.
 */
#include "distrib/shared_tables.h"

#include <cerrno>
#include <string>
#include <vector>

#include "distrib/mail_slots.h"
#include "distrib/registry.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/named_memory.h"

namespace morvane {
namespace {

// Never destroyed: other threads go on using the views while the process exits.
auto& mappings = *new std::vector<std::unique_ptr<named_memory>>;

struct table_mapper {
    mapping_access access;
    std::string_view magic;
    bool complete = true;
    int first_error = 0;  // the errno of the first mapping that failed, which err.1 is to give

    template <class Record>
    std::span<Record> map(const std::string& base_name, std::size_t count) {
        // The magic ends the name, so processes reach the same mapping only when they pass the
        // same magic.
        const auto obtain = access == CREATE_MAPPINGS ? named_memory::create : named_memory::open;
        auto memory = obtain(std::string(base_name).append(magic), count * sizeof(Record));
        if (memory) return mappings.emplace_back(std::move(memory))->template as<Record>();
        // Read before anything is printed, since printing may change errno.
        if (complete) first_error = errno;
        print_error(GetLastErrorText("CreateFileMapping(" + base_name + ") ") + '\n');
        complete = false;
        return {};
    }

    template <class Entry>
    std::pair<std::span<Entry>, std::span<std::uint64_t>> map_hash_table(
        const std::string& base_name, std::size_t count) {
        // Five entries of 24 bytes end at 120, so their marks would start at 128.
        const hash_mapping layout = hash_mapping_for(count, sizeof(Entry));
        const std::span<std::byte> memory = map<std::byte>(base_name, layout.bytes);
        // After a failure mappings.back() would be another table's mapping, or nothing at all.
        if (memory.empty()) return {};
        mappings.back()->prefer_huge_pages();
        return {{reinterpret_cast<Entry*>(memory.data()), count},
                {reinterpret_cast<std::uint64_t*>(memory.data() + layout.marks_at),
                 written_blocks::words_for(count)}};
    }
};

}  // namespace

bool map_shared_tables(mapping_access access, const table_sizes& sizes, std::string_view magic) {
    table_mapper mapper{access, magic};
    const auto [ht_memory, ht_marks] =
        mapper.map_hash_table<ht_entry>("MorvaneHashTable", sizes.ht_size);
    const auto [pht_memory, pht_marks] =
        mapper.map_hash_table<pht_entry>("MorvanePawnHashTable", sizes.pht_size);
    // Initialisers in braces run from left to right, so the mappings are tried in this order and
    // first_error belongs to the earliest failure.
    const table_memory memory{
        ht_memory,
        ht_marks,
        pht_memory,
        pht_marks,
        mapper.map<eht_entry>("MorvaneEvaluationHashTable", sizes.eht_size),
        mapper.map<qsce_hash_entry>("MorvaneHashQsceHashTable", sizes.qsce_hash_size),
        mapper.map<split_point>("MorvaneDistribute", PLY_ENTRIES),
    };
    share_data = mapper.map<process_registry>("MorvaneShareData", 1).data();
    if (!mapper.complete) {
        // The mappings tried after the first failure, and the printing, may have overwritten
        // errno.
        errno = mapper.first_error;
        return report_missing_tables();
    }
    attach_tables(memory);
    return true;
}

bool report_missing_tables() {
    constexpr std::string_view FAILURE = "calloc failed during hashtables allocation\n";
    print_error(FAILURE);
    log_err(FAILURE, STAMPED);
    return false;
}

}  // namespace morvane
