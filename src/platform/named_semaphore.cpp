/*
 * Keeps the semaphore's count in named memory, changes it by compare-and-exchange and uses the
 * futex system call only to sleep and wake. Whoever gets the name creates the zeroed count; the
 * others open it.
 */
#include "platform/named_semaphore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/clock.h"

namespace morvane {
namespace {

using counter = std::atomic<int>;

// std::atomic's own wait and notify do not reach other processes.
void futex(counter& word, int operation, int value) {
    const int error = errno;
    syscall(SYS_futex, &word, operation, value, nullptr, nullptr, 0);
    errno = error;
}

}  // namespace

named_semaphore::named_semaphore(std::string_view name, int maximum_count)
    : maximum(maximum_count) {
    // The name's owner may be just coming or just going.
    constexpr int ATTEMPTS = 50;
    const int error = errno;
    for (int attempt = 0; attempt < ATTEMPTS && !memory; ++attempt) {
        // Grows from 0 to 49 ms, 1225 ms in all if each attempt fails.
        sleep_ms(attempt);
        memory = named_memory::create(name, sizeof(counter));
        if (!memory && errno != EADDRINUSE) return;
        if (!memory) memory = named_memory::open(name, sizeof(counter));
    }
    if (memory) errno = error;
}

void named_semaphore::wait() {
    counter& word = memory->as<counter>()[0];
    for (;;) {
        // If a release comes after this load, FUTEX_WAIT finds the word no longer 0 and returns at
        // once, so no wake-up is lost.
        int seen = word;
        if (seen == 0)
            futex(word, FUTEX_WAIT, 0);
        else if (word.compare_exchange_weak(seen, seen - 1))
            return;
    }
}

bool named_semaphore::release(int count) {
    counter& word = memory->as<counter>()[0];
    int seen = word;
    do {
        // Subtracting avoids the overflow that seen + count could have.
        if (count > maximum - seen) return false;
    } while (!word.compare_exchange_weak(seen, seen + count));
    futex(word, FUTEX_WAKE, INT_MAX);
    return true;
}

}  // namespace morvane
