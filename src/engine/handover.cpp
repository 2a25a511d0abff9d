#include "engine/handover.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace morvane {
namespace {

bool no_reader_input() { return false; }

struct command_slot {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> pending = false;  // written under the lock
    command contents;                   // the main thread's while pending, else under the lock

    // Under the lock. Whether the reader has input that it has not handed over yet, while it waits
    // for input, between lines or within one; none while it reads. Without a reader there is never
    // any.
    bool (*unread_input)() = no_reader_input;
};

// Never destroyed: an exit would otherwise wait for the threads that sleep on it.
command_slot& slot = *new command_slot;

std::unique_lock<std::mutex> wait_for_pending(bool wanted) {
    std::unique_lock guard(slot.lock);
    slot.changed.wait(guard, [wanted] { return slot.pending == wanted; });
    return guard;
}

void set_pending(bool pending) {
    slot.pending = pending;
    slot.changed.notify_all();
}

}  // namespace

void post_command(const command& next) {
    const auto guard = wait_for_pending(false);
    slot.contents = next;
    set_pending(true);
}

void post_command(command_code code, int argument) {
    const auto guard = wait_for_pending(false);
    slot.contents.code = code;
    slot.contents.arg = {argument};
    set_pending(true);
}

void wait_until_command_is_finished() { wait_for_pending(false); }

void begin_waiting_for_input(bool (*input_is_ready)()) {
    const std::lock_guard guard(slot.lock);
    slot.unread_input = input_is_ready;
    slot.changed.notify_all();
}

void end_waiting_for_input() {
    const std::lock_guard guard(slot.lock);
    slot.unread_input = nullptr;
}

bool command_is_pending() { return slot.pending; }

void wait_for_command() { wait_for_pending(true); }

bool wait_for_command_already_given() {
    std::unique_lock guard(slot.lock);
    // The reader cannot take anything in while this holds the lock, so what it has not taken in
    // yet is still there to be seen.
    slot.changed.wait(guard, [] {
        return slot.pending || (slot.unread_input != nullptr && !slot.unread_input());
    });
    return slot.pending;
}

const command& pending_command() { return slot.contents; }

void finish_command() {
    const std::lock_guard guard(slot.lock);
    set_pending(false);
}

}  // namespace morvane
