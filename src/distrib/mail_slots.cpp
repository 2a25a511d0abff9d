/*
 * Holds the process's two mail slots and sends and receives packets through them as raw bytes. The
 * create functions have to succeed first: without its slot, sending returns false, receiving
 * returns nothing at once, and waiting for the receiver ends immediately.
 */
#include "distrib/mail_slots.h"

#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "logs/text_buffer.h"

namespace morvane {
namespace {

constexpr std::size_t LONGEST_ERROR_TEXT = 511;

// Not destroyed at exit, when another thread may still be waiting on them.
CMailSlotServer* receiving_slot = nullptr;
CMailSlotClient* sending_slot = nullptr;

template <class Slot>
bool replace_slot(Slot*& slot, std::string_view name) {
    // The new slot is opened before the old one is closed, so both exist for a moment.
    delete std::exchange(slot, new Slot(name));
    if (!slot->ok()) delete std::exchange(slot, nullptr);
    return slot != nullptr;
}

text_buffer FormatLastError(const std::string& prefix) {
    return formatted("%s failed with error %d: %s", prefix.c_str(), errno, std::strerror(errno));
}

}  // namespace

// The message lands in `received` as plain bytes. Compare the returned size with sizeof(packet),
// 24, before relying on the fields.
std::optional<std::size_t> CMailSlotServer::ReadMailSlot(packet& received) {
    return slot.read(std::as_writable_bytes(std::span(&received, 1)));
}

bool CMailSlotClient::WriteMailSlot(const packet& sent) const {
    return slot.write(std::as_bytes(std::span(&sent, 1)));
}

bool CreateServerMailSlot(std::string_view name) { return replace_slot(receiving_slot, name); }

bool CreateClientMailSlot(std::string_view name) { return replace_slot(sending_slot, name); }

bool SendMailMessage(const packet& sent) {
    return sending_slot && sending_slot->WriteMailSlot(sent);
}

std::optional<std::size_t> ReceiveMailMessage(packet& received) {
    return receiving_slot ? receiving_slot->ReadMailSlot(received) : std::nullopt;
}

void wait_for_receiver_to_end() {
    if (sending_slot) sending_slot->wait_until_closed();
}

// Reads errno, so call it straight after the failure. A text of 600 characters loses its last 89.
std::string GetLastErrorText(std::string_view prefix) {
    const text_buffer text = FormatLastError(std::string(prefix));
    return std::string(std::string_view(text).substr(0, LONGEST_ERROR_TEXT));
}

}  // namespace morvane
