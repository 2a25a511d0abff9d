#include "book/book_files.h"

#include "book/failure.h"
#include "platform/clock.h"

namespace morvane {
namespace {

constexpr int LOCK_RETRY_MS = 10;

std::filesystem::path dat_path;
bool holds_lock = false;

position_id root_id() {
    static const position_id id = id_of(init_book_pos());
    return id;
}

bool is_empty_index() { return disk_file(idx_path, disk_file::EXISTING).size() == 0u; }

bool write_new_book(disk_file& data) {
    // Nodes without an index are a book whose index was lost or looked for in the wrong directory.
    if (data.size() > sizeof(dat_entry)) return false;

    const dat_entry root{.key = root_id().key, .flags = root_id().flags};
    const struct {
        index_header header;
        idx_entry entry;
    } contents = {{.entry_count = 1}, {ROOT_NODE, root.flags, root.key}};

    disk_file index(idx_path, disk_file::EXISTING);
    if (data.write(0, &root) && data.sync() && index.write(0, &contents)) return true;
    const int error_number = errno;  // for the report, which comes after the clean-up
    index.resize(0);
    errno = error_number;
    return false;
}

// Of several processes that start at once, one writes the book and the others find it there.
bool create_book_if_empty() {
    disk_file data(dat_path, disk_file::EXISTING);
    while (is_empty_index()) {
        const disk_file::lock_result lock = data.try_lock();
        if (lock == disk_file::LOCK_FAILED) return false;
        if (lock == disk_file::LOCKED) return !is_empty_index() || write_new_book(data);
        sleep_ms(LOCK_RETRY_MS);
    }
    return true;
}

// By name, because a sort puts a new file in the place of the old one.
bool reopen_index() {
    disk_file index(idx_path, disk_file::EXISTING);
    if (!index) return fail("open_files() 02\n");
    const auto header = read_index_header(index);
    if (!header) return fail("open_files() 03\n");
    adopt_index(std::move(index), *header);
    return true;
}

bool open_book() {
    if (!disk_file(idx_path, disk_file::CREATE_IF_MISSING)) return fail("open_files() 01a\n");
    adopt_nodes(disk_file(dat_path, disk_file::CREATE_IF_MISSING));
    if (!dat_file) return fail("open_files() 01b\n");
    if (!create_book_if_empty()) return fail("open_files() 03\n");
    if (!reopen_index()) return false;
    if (find_position(root_id()) != ROOT_NODE || !load_root()) return fail("open_files() 03\n");
    return true;
}

}  // namespace

bool open_files(const std::filesystem::path& index_dir, const std::filesystem::path& data_dir) {
    close_files();
    idx_path = index_dir / "idx";
    dat_path = data_dir / "dat";
    if (open_book()) return true;
    close_files();
    return false;
}

void close_files() {
    adopt_index({}, {});
    adopt_nodes({});
    holds_lock = false;
}

void refresh_files() {
    if (!idx_file || holds_lock) return;
    disk_file index(idx_path, disk_file::EXISTING);
    const auto header = read_index_header(index);
    if (!header || *header == idx_header) return;
    // "dat" too, in case the whole book was replaced.
    if (disk_file data(dat_path, disk_file::EXISTING); data) {
        adopt_index(std::move(index), *header);
        adopt_nodes(std::move(data));
    }
}

bool begin_changes() {
    if (holds_lock) return true;
    disk_file::lock_result lock;
    while ((lock = dat_file.try_lock()) == disk_file::HELD_BY_ANOTHER) sleep_ms(LOCK_RETRY_MS);
    if (lock == disk_file::LOCK_FAILED) return fail("open_files() 01\n");
    holds_lock = reopen_index();
    return holds_lock;
}

// Nothing is pointed at before it is on the disk: first the new nodes, then their index entries,
// then the header that counts these, and last the old nodes whose new moves lead to them.
bool save_changes() {
    if (!append_new_nodes() || !append_new_entries()) {
        take_back_new_nodes();
        return false;
    }
    return publish_new_entries() && rewrite_changed_nodes();
}

std::optional<book_node> load_root() {
    const auto root = read_dat_entry(ROOT_NODE, root_id());
    if (!root) return fail("load_root() 02\n");
    return root;
}

}  // namespace morvane
