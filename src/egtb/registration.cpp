/*
 * Searches a list of directories for tablebase files and enters the path of each one it accepts in
 * egtb_files, where the probes look. register_egtb_files first prepares the tables in memory and
 * forgets the files of an earlier call, then goes from directory to table, side and extent. Where
 * an extent turns up twice, the earlier directory wins. A file that fails its checks ends the
 * program through give_up instead of being passed over. The result is the number of men in the
 * highest-numbered table found.
 */
#include "egtb/registration.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <new>
#include <string_view>

#include "egtb/allocation.h"
#include "egtb/block_cache.h"
#include "egtb/enumerations.h"
#include "egtb/table_files.h"
#include "logs/output.h"
#include "logs/text_buffer.h"
#include "platform/drives.h"
#include "platform/files.h"

namespace morvane {
namespace {

// What matters is whether this is 0: if so, register_egtb_files allocates no decode block.
int egtb_emd_count = 0;

[[noreturn]] void give_up(std::string_view message) {
    send_line(message);
    std::exit(1);
}

// Asking a drive without a medium is slow, so each is asked only once.
class drive_survey {
public:
    bool is_usable(std::string_view directory) {
        // A path that does not begin with a drive letter and a colon is taken as usable without
        // asking.
        if (directory.size() < 2 || directory[1] != ':') return true;
        const int drive = std::tolower(static_cast<unsigned char>(directory[0])) - 'a';
        if (drive < 0 || drive >= DRIVE_LETTERS) return true;
        // Bit 0 is drive a, so c is bit 2. A mask of 0 rules out no drive, and the drive itself is
        // then asked.
        if (egtb_drive_mask != 0 && !(egtb_drive_mask >> drive & 1)) return false;

        if (!drive_checked[drive]) drive_not_ready[drive] = !drive_is_ready(drive);
        drive_checked[drive] = true;
        return !drive_not_ready[drive];
    }

private:
    std::uint32_t egtb_drive_mask = logical_drive_mask();
    std::array<bool, DRIVE_LETTERS> drive_checked{}, drive_not_ready{};
};

// The names of a file, in the order in which they are tried: "kqkr" + "_" + "nbw" + ".emd".
struct name_variant {
    std::string_view joint, suffix;  // only a compressed file has a suffix
    // Whether the name is also tried for tables that are split into extents.
    bool for_split_tables;
    int last_table;
};

constexpr int LAST_THREE_AGAINST_TWO = 110;

// The name without a suffix comes first, so in one directory a plain file is preferred to a
// compressed one.
constexpr name_variant NAME_VARIANTS[] = {
    {".", "", true, EGTB_TABLE_COUNT},           {".", ".emd", true, EGTB_TABLE_COUNT},
    {"_", ".emd", false, EGTB_TABLE_COUNT},      {"_", "_emd", false, EGTB_TABLE_COUNT},
    {"", ".emd", false, LAST_THREE_AGAINST_TWO},
};

constexpr std::string_view EXTENT_MARKS = "0123456789abcdefgh";
static_assert(EXTENT_MARKS.size() == EGTB_MAX_EXTENTS);

std::string path_of(std::string_view directory, const egtb_desc& desc, int side, int extent,
                    const name_variant& variant) {
    std::string path(directory);
    if (!path.empty() && path.back() != PATH_SEPARATOR) path += PATH_SEPARATOR;
    path += desc.name;
    // Extent 10 has the mark a, so with the first variant its name ends in ".a.nbw" or ".a.nbb".
    if (is_split(desc)) path += {'.', EXTENT_MARKS[extent]};
    return path.append(variant.joint).append(side == 0 ? "nbw" : "nbb").append(variant.suffix);
}

// Any extent may have the size of a whole one or that of the last.
void check_egtb_file_size(const egtb_desc& desc, int side, std::uint64_t entries,
                          const char* path) {
    const std::uint64_t length = desc.length[side];
    // Sizes are compared in entries, not bytes. If an extent held 100 entries and the table had
    // 250, files of 100 and of 50 would pass.
    const std::uint64_t full = is_split(desc) ? EGTB_EXTENT_BYTES / entry_bytes(desc) : length;
    const std::uint64_t rest = is_split(desc) ? length % full : length;
    if (entries != full && entries != rest)
        give_up(formatted("*** %s corrupted %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", path, full,
                          rest, entries));
}

// The larger tables are taken on trust; the cache notices where such a file ends too soon.
void check_plain_file(const egtb_desc& desc, int side, const disk_file& file, const char* path) {
    // With one byte to an entry, the size of the file is also its number of entries.
    if (entry_bytes(desc) != 1 || desc.length[side] >= EGTB_EXTENT_BYTES) return;
    const std::optional<std::uint64_t> size = file.size();
    if (!size) give_up(formatted("*** Seek in %s failed\n", path));
    check_egtb_file_size(desc, side, *size, path);
}

// The texts carry their own line end, which the message in check_compressed_file leaves to them.
text_buffer describe(emd_error error) {
    switch (class_of(error)) {
        case EMD_READ_ERROR: return formatted("read error\n");
        case EMD_OUT_OF_MEMORY: return formatted("out of memory\n");
        case EMD_FILE_BROKEN: return formatted("file broken\n");
        default: return formatted("error %d\n", error);
    }
}

std::unique_ptr<emd_decode_info> check_compressed_file(const egtb_desc& desc, int side,
                                                       const disk_file& file, const char* path) {
    ++egtb_emd_count;
    std::unique_ptr<emd_decode_info> info;
    if (const emd_error error = read_emd_header(info, file))
        give_up(formatted("*** Unable to read %s - %s", path, describe(error).c_str()));
    if (info->block_size != EGTB_BLOCK_BYTES)
        give_up(formatted("*** %s: Unsupported block size %d\n", path,
                          static_cast<int>(info->block_size)));
    // The decoded size is in bytes and has to be divided. This check is made for large tables too,
    // unlike that of plain files.
    check_egtb_file_size(desc, side, decoded_size(*info) / entry_bytes(desc), path);
    return info;
}

// Whether the extent is registered, now or from an earlier directory.
bool register_egtb_extent(std::string_view directory, const egtb_desc& desc, int side, int extent) {
    egtb_side_slot& files = egtb_files[desc.number][side];
    // An extent from an earlier directory counts as found, so that register_egtb_side can go on to
    // the ones after it.
    if (files && !files->extents[extent].path.empty()) return true;

    for (const name_variant& variant : NAME_VARIANTS) {
        if (desc.number > variant.last_table || (is_split(desc) && !variant.for_split_tables))
            continue;
        std::string path = path_of(directory, desc, side, extent, variant);
        const disk_file file = disk_file::for_reading(path.c_str());
        if (!file) continue;

        // Made only when a file has been opened: has_file takes an empty slot to mean that there
        // is no table for this side.
        if (!files) files.reset(new (alloc_or_exit(sizeof(egtb_side_files))) egtb_side_files);
        egtb_extent& found = files->extents[extent];
        if (variant.suffix.empty())
            check_plain_file(desc, side, file, path.c_str());
        else
            found.emd_info = check_compressed_file(desc, side, file, path.c_str());
        if (!register_egtb_signature(desc))
            give_up(formatted("*** Unable to register %s\n", path.c_str()));
        // Set last, since a path that is not empty is the mark of a registered extent, and the
        // messages above still need the string.
        found.path = std::move(path);
        return true;
    }
    return false;
}

// Goes as far as the first extent that is missing. False when that is extent 0.
bool register_egtb_side(std::string_view directory, const egtb_desc& desc, int side) {
    // The extents of a table may be spread over directories if they come in order. With extent 0
    // in the first directory and 1 in the second, the second pass steps over 0 and finds 1.
    int extent = 0;
    while (extent < extent_count(desc, side) && register_egtb_extent(directory, desc, side, extent))
        ++extent;
    return extent > 0;
}

// The number of the last table of which there is a file, or 0.
int register_directory(std::string_view directory) {
    int last = 0;
    // Entry 0 is left out because 0 stands for no table. The last number found is also the highest
    // as long as the descriptions are in the order of their numbers.
    for (const egtb_desc& desc : std::span(egtb_descs).subspan(1))
        for (int side = 0; side < stored_sides(desc); ++side)
            if (register_egtb_side(directory, desc, side)) last = desc.number;
    return last;
}

int register_directories(std::string_view list) {
    // One survey serves the whole list, so that several directories on one drive cost a single
    // question.
    drive_survey drives;
    int last = 0;
    for_each_listed_directory(list, [&](std::string_view directory, std::string_view) {
        if (drives.is_usable(directory)) last = std::max(last, register_directory(directory));
    });
    return last;
}

// Cached blocks, paths and the decode block all belong to the former set of files, so they go
// together.
void forget_egtb_files() {
    reset_egtb_cache();
    for (auto& sides : egtb_files) sides = {};
    egtb_decode_block.reset();
}

// Table numbers rise with the number of men, so the largest bound is tested first. Kings are
// included, and 0, when nothing was found, gives 0 men.
constexpr int men_in_table(int number) {
    if (number >= EGTB_FIRST_SIX_MEN) return 6;
    if (number >= EGTB_FIRST_FIVE_MEN) return 5;
    if (number >= EGTB_FIRST_FOUR_MEN) return 4;
    return number > 0 ? 3 : 0;
}

}  // namespace

int register_egtb_files(const char* directories) {
    // These steps come before the test for null, so a call without directories still leaves the
    // enumerations ready and drops the files registered before. The tree is built ahead of the
    // search, which calls register_egtb_signature for the files it finds.
    init_enumerations();
    build_signature_tree();
    forget_egtb_files();
    if (!directories) return 0;

    const int last_table = register_directories(directories);
    // Only after the search is it known whether a compressed file was met. One decode block then
    // serves all of them.
    if (egtb_emd_count != 0)
        if (const emd_error error = new_decode_block(egtb_decode_block))
            give_up(formatted("*** Cannot allocate decode block: error code %d\n", error));
    return men_in_table(last_table);
}

}  // namespace morvane
