// The book's two files together: opening them, and changing them so that they are a sound book at
// every moment, for the engines that play from it meanwhile and for the run after a crash.
//
// One process at a time may change the book; it holds a lock on "dat". Readers take no lock.
#pragma once

#include <filesystem>

#include "book/book_index.h"
#include "book/book_nodes.h"

namespace morvane {

inline std::filesystem::path idx_path;

bool open_files(const std::filesystem::path& index_dir, const std::filesystem::path& data_dir);

// Gives up the lock, and any changes that were not saved. Writes nothing.
void close_files();

// Catches up with what another process has added or sorted. Afterwards the index knows where every
// move leads that was read before.
void refresh_files();

// Waits until no other process is changing the book, and keeps the others out until close_files.
bool begin_changes();

// After a failure the files are sound, but must be closed.
bool save_changes();

std::optional<book_node> load_root();

}  // namespace morvane
