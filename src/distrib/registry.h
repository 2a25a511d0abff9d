// The process registry: who belongs to the group. All its processes map the same bytes, so the
// layout is fixed. There is no lock; whatever two processes touch is one atomic word.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/child_process.h"

namespace morvane {

constexpr int GROUP_SLOTS = 32, MASTER_SLOT = 0;

// What the master knows of a searcher that it has launched. The handles mean nothing elsewhere.
struct client_process {
    std::array<std::byte, 120> unused1;
    std::atomic<process_id> process;
    std::array<std::byte, 28> unused2;
    std::atomic<std::uint64_t> master_input_end;  // not 0 while the searcher counts as alive
    std::atomic<std::uint64_t> master_output_end, master_error_end;
};
static_assert(sizeof(client_process) == 176 && offsetof(client_process, master_input_end) == 152);

struct process_registry {
    std::array<std::atomic<process_id>, GROUP_SLOTS> pid;  // 0 in a free slot
    std::array<std::byte, 8> unused;
    std::array<client_process, GROUP_SLOTS + 1> clients;  // by slot
};
static_assert(sizeof(process_registry) == 5944 && offsetof(process_registry, clients) == 136);

inline process_registry* share_data = nullptr;

}  // namespace morvane
