/*
 * Starts detached threads from plain functions and lets a thread raise its own priority.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

thread_id start_thread(void (*body)()) {
    // pthread_create passes its routine one pointer, so the body's address travels as that
    // argument.
    const auto run = [](void* routine) -> void* {
        reinterpret_cast<void (*)()>(routine)();
        return nullptr;
    };
    pthread_t thread;
    if (pthread_create(&thread, nullptr, run, reinterpret_cast<void*>(body)) != 0) return NO_THREAD;
    pthread_detach(thread);
    return thread;
}

void raise_thread_priority() {
    // A refused setpriority sets errno, which the caller must not notice.
    const int error = errno;
    setpriority(PRIO_PROCESS, gettid(), getpriority(PRIO_PROCESS, gettid()) - 1);
    errno = error;
}

}  // namespace morvane
