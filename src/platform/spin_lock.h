// A spin lock in one word, which may lie in memory that several processes share.
#pragma once

#include <atomic>
#include <cstdint>

namespace morvane {

// 1 while free. While held it is the holder's mark, which is 0 or negative.
using spin_lock_word = std::atomic<std::int32_t>;
static_assert(spin_lock_word::is_always_lock_free && sizeof(spin_lock_word) == 4);

constexpr std::int32_t SPIN_LOCK_FREE = 1, SPIN_LOCK_HELD = 0;

inline void spin_wait_hint() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// One attempt to take the lock. After a failure it waits a short while for the lock to come free,
// only reading the word, so that the caller can simply try again.
inline bool try_spin_lock(spin_lock_word& word, std::int32_t holder = SPIN_LOCK_HELD) {
    constexpr int LONGEST_WAIT = 4096;
    std::int32_t expected = SPIN_LOCK_FREE;
    if (word.compare_exchange_strong(expected, holder, std::memory_order_acquire)) return true;
    for (int i = 0; i < LONGEST_WAIT && word.load(std::memory_order_relaxed) != SPIN_LOCK_FREE; ++i)
        spin_wait_hint();
    return false;
}

inline void release_spin_lock(spin_lock_word& word) {
    word.store(SPIN_LOCK_FREE, std::memory_order_release);
}

// Frees the lock if this holder still has it. Only for a holder that will never run again.
inline void take_back_spin_lock(spin_lock_word& word, std::int32_t holder) {
    word.compare_exchange_strong(holder, SPIN_LOCK_FREE);
}

}  // namespace morvane
