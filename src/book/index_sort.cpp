#include "book/index_sort.h"

#include <algorithm>
#include <vector>

#include "book/book_files.h"
#include "book/failure.h"
#include "logs/output.h"

namespace morvane {
namespace {

constexpr std::uint32_t BUFFER_ENTRIES = 0x10000 / sizeof(idx_entry);

// A run is a file of sorted entries laid out like the index, so that the last run needs only a
// header to be the new index.
class run_writer {
public:
    explicit run_writer(disk_file& run) : file(run) {}

    void put(const idx_entry& entry) {
        buffer.push_back(entry);
        if (buffer.size() == BUFFER_ENTRIES) flush();
    }

    // Whether all that was put so far has been written. If not, errno is the failed write's.
    bool flush() {
        if (sound && !file.write(entry_offset(written), buffer.data(), buffer.size())) {
            sound = false;
            error_number = errno;
        }
        written += buffer.size();
        buffer.clear();
        if (!sound) errno = error_number;
        return sound;
    }

private:
    disk_file& file;
    std::vector<idx_entry> buffer;
    std::uint64_t written = 0;
    bool sound = true;
    int error_number = 0;
};

class run_reader {
public:
    run_reader(const disk_file& run, std::uint32_t entries) : file(run), count(entries) { fill(); }

    // A run that cannot be read ends early.
    bool empty() const { return next == count || !sound; }
    bool failed() const { return !sound; }
    int failed_read_error() const { return error_number; }
    const idx_entry& front() const { return buffer[next % BUFFER_ENTRIES]; }

    void pop() {
        if (++next % BUFFER_ENTRIES == 0) fill();
    }

private:
    void fill() {
        buffer.resize(std::min(BUFFER_ENTRIES, count - next));
        sound = file.read(entry_offset(next), buffer.data(), buffer.size());
        if (!sound) error_number = errno;
    }

    const disk_file& file;
    std::vector<idx_entry> buffer;
    std::uint32_t count, next = 0;
    bool sound = true;
    int error_number = 0;
};

// The same view of entries in memory.
struct sorted_range {
    std::span<const idx_entry> entries;

    bool empty() const { return entries.empty(); }
    const idx_entry& front() const { return entries.front(); }
    void pop() { entries = entries.subspan(1); }
};

bool precedes(const idx_entry& x, const idx_entry& y) { return id_of(x) < id_of(y); }

// Of equal entries the left one goes first. False when the output cannot be written.
template <class Source>
bool merge_into(disk_file& run, Source& left, Source& right) {
    run_writer output(run);
    while (!left.empty() || !right.empty()) {
        const bool from_right =
            left.empty() || (!right.empty() && precedes(right.front(), left.front()));
        Source& source = from_right ? right : left;
        output.put(source.front());
        source.pop();
    }
    return output.flush();
}

void heap_sort(std::span<idx_entry> entries) {
    std::ranges::make_heap(entries, precedes);
    std::ranges::sort_heap(entries, precedes);
}

bool sort_in_memory(disk_file& run, std::uint32_t first, std::uint32_t end) {
    std::vector<idx_entry> entries(end - first);
    if (!idx_file.read(entry_offset(first), entries.data(), entries.size()))
        return fail("merge_sort() 04\n");

    // Most of an index is still in order from the sort before.
    const auto disorder = std::ranges::is_sorted_until(entries, precedes);
    heap_sort({disorder, entries.end()});
    sorted_range head{{entries.begin(), disorder}}, tail{{disorder, entries.end()}};
    if (!merge_into(run, head, tail)) return fail("merge_sort() 05\n");
    return true;
}

// Sorts the index's entries [first, end) into `run`.
bool merge_sort(disk_file& run, std::uint32_t first, std::uint32_t end, std::uint32_t limit) {
    if (end - first <= limit) return sort_in_memory(run, first, end);

    const std::uint32_t middle = first + (end - first) / 2;
    disk_file left_run = disk_file::temporary();
    if (!left_run) return fail("merge_sort() 01\n");
    disk_file right_run = disk_file::temporary();
    if (!right_run) return fail("merge_sort() 01\n");
    if (!merge_sort(left_run, first, middle, limit) || !merge_sort(right_run, middle, end, limit))
        return false;

    run_reader left(left_run, middle - first), right(right_run, end - middle);
    if (!merge_into(run, left, right)) return fail("merge_sort() 13\n");
    if (left.failed()) return fail(left.failed_read_error(), "merge_sort() 11\n");
    if (right.failed()) return fail(right.failed_read_error(), "merge_sort() 12\n");
    send_line("o");
    return true;
}

bool replace_index(const std::filesystem::path& old_path, const std::filesystem::path& new_path,
                   std::uint32_t limit) {
    const index_header header{.entry_count = idx_header.entry_count,
                              .sorted_count = idx_header.entry_count};
    disk_file sorted(new_path, disk_file::CREATE_IF_MISSING);
    if (!sorted) return fail("merge_do() 02\n");
    if (!merge_sort(sorted, 0, header.entry_count, limit)) return fail("merge_do() 01\n");
    if (!sorted.write(0, &header)) return fail("merge_do() 04\n");
    if (!sorted.sync() || !replace_file(old_path, new_path)) return fail("merge_do() 05\n");
    adopt_index(std::move(sorted), header);
    return true;
}

}  // namespace

bool merge_do(std::uint32_t in_memory_limit) {
    send_line("\nSorting index ");
    if (!begin_changes() || !save_changes()) return fail("merge_do() 01\n");

    // Where "idx" is a link, the file behind it is the one to replace.
    std::error_code error;
    const std::filesystem::path old_path = std::filesystem::canonical(idx_path, error);
    if (error) return fail(error.value(), "merge_do() 02\n");
    const std::filesystem::path new_path = old_path.string() + ".sorting";

    std::filesystem::remove(new_path, error);  // left by a sort that was killed
    if (replace_index(old_path, new_path, in_memory_limit)) return true;
    std::filesystem::remove(new_path, error);
    return false;
}

}  // namespace morvane
