// The group's mail: one receiving and one sending slot in each process, and the packet they carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mailslot.h"
#include "search/tables.h"

namespace morvane {

enum packet_type : std::int32_t { PACKET_HELLO = 1, PACKET_REPLY = 2 };

struct packet {
    packet_type type;
    std::uint32_t client_id;  // names the slot that the searcher receives on
    table_sizes sizes;        // in a reply
};
static_assert(sizeof(packet) == 24 && offsetof(packet, sizes) == 8);

class CMailSlot {
public:
    virtual ~CMailSlot() = default;

    // Whether the slot could be created or opened.
    virtual bool ok() const = 0;
};

class CMailSlotServer final : public CMailSlot {
public:
    explicit CMailSlotServer(std::string_view name) : slot(name) {}

    bool ok() const override { return bool{slot}; }

    // Waits for a message and returns its real size, which need not be that of a packet.
    std::optional<std::size_t> ReadMailSlot(packet& received);

private:
    mailslot_reader slot;
};

class CMailSlotClient final : public CMailSlot {
public:
    explicit CMailSlotClient(std::string_view name) : slot(name) {}

    bool ok() const override { return bool{slot}; }
    bool WriteMailSlot(const packet& sent) const;
    void wait_until_closed() const { slot.wait_until_closed(); }

private:
    mailslot_writer slot;
};

// Each replaces the process's slot of its kind; a failure leaves it without one. Only one thread at
// a time may use the slots.
bool CreateServerMailSlot(std::string_view name);
bool CreateClientMailSlot(std::string_view name);

bool SendMailMessage(const packet& sent);

// Waits for as long as it takes.
std::optional<std::size_t> ReceiveMailMessage(packet& received);

// Returns when the process behind the sending slot has gone.
void wait_for_receiver_to_end();

// "<prefix> failed with error <number>: <message>" for the calling thread's last error.
std::string GetLastErrorText(std::string_view prefix);

}  // namespace morvane
