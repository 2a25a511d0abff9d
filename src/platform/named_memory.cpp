/*
 * Creates memory files, maps them on huge page boundaries and shares them by name. The creator
 * first claims the name, then makes and maps the file and leaves both handles to a name_keeper,
 * whose thread sends the file to the peers it accepts; open connects, receives that file and maps
 * it too. A mapping outlasts its descriptor, so an opener keeps only the view.
 */
#include "platform/named_memory.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/clock.h"
#include "platform/huge_pages.h"
#include "platform/local_socket.h"

namespace morvane {
namespace {

// A memory file of any size is granted, and the process killed when it comes to use it.
bool machine_can_hold(std::size_t bytes) {
    struct sysinfo machine {};
    return sysinfo(&machine) != 0 ||
           bytes / machine.mem_unit <= machine.totalram + machine.totalswap;
}

// On a huge page's boundary, without which none can be used. Null on failure.
void* map_view(const os_handle& file, std::size_t bytes) {
    // One extra huge page leaves room to move the start up to a boundary, wherever the reservation
    // lies.
    const std::size_t room = bytes + HUGE_PAGE;
    void* const reserved = mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    char* const first = static_cast<char*>(reserved);
    const std::size_t lead = -reinterpret_cast<std::uintptr_t>(first) % HUGE_PAGE;
    char* const view = first + lead;
    // MAP_FIXED replaces part of our own reservation, so nothing else can lie at that address.
    if (mmap(view, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file.get(), 0) != view) {
        munmap(first, room);
        return nullptr;
    }
    // Rounded up to whole pages: 5000 bytes use 8192 where a page has 4096. The tail to unmap is
    // not empty, as lead is at least one page short of HUGE_PAGE.
    const std::size_t used = bytes + -bytes % getpagesize();
    if (lead != 0) munmap(first, lead);
    munmap(view + used, room - lead - used);
    return view;
}

}  // namespace

// Hands the memory file to whoever connects to its name.
class named_memory::name_keeper {
public:
    name_keeper(os_handle name, os_handle memory)
        : listener(std::move(name)), file(std::move(memory)) {}

    ~name_keeper() {
        // The thread must end before the handles and this object go: the shutdown makes
        // accept_peer fail with EINVAL, on which serve returns.
        stop_listening(listener);
        if (serving) pthread_join(thread, nullptr);
    }

    bool start() {
        const auto run = [](void* self) -> void* {
            static_cast<const name_keeper*>(self)->serve();
            return nullptr;
        };
        const int error = pthread_create(&thread, nullptr, run, this);
        // pthread_create returns its error instead of setting errno.
        if (error != 0) errno = error;
        serving = error == 0;
        return serving;
    }

private:
    // A lasting failure, such as running out of descriptors, can make accept_peer return at once
    // each time; the pause keeps that from becoming a busy loop.
    void serve() const {
        for (;;) {
            if (const os_handle peer = accept_peer(listener))
                send_handle(peer, file);
            else if (errno == EINVAL)
                return;
            else
                sleep_ms(1);
        }
    }

    os_handle listener, file;
    pthread_t thread{};
    bool serving = false;
};

named_memory::named_memory(void* mapped, std::size_t bytes) : view(mapped), size(bytes) {}

named_memory::~named_memory() { munmap(view, size); }

std::unique_ptr<named_memory> named_memory::create(std::string_view name, std::size_t bytes) {
    if (!machine_can_hold(bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Peers that connect before the keeper runs wait in the listener's queue.
    os_handle listener = listen_at(name);
    if (!listener) return nullptr;
    os_handle file(memfd_create("morvane", MFD_CLOEXEC));
    if (!file || ftruncate(file.get(), static_cast<off_t>(bytes)) != 0) return nullptr;
    void* const view = map_view(file, bytes);
    if (!view) return nullptr;

    std::unique_ptr<named_memory> memory(new named_memory(view, bytes));
    memory->keeper = std::make_unique<name_keeper>(std::move(listener), std::move(file));
    return memory->keeper->start() ? std::move(memory) : nullptr;
}

std::unique_ptr<named_memory> named_memory::open(std::string_view name, std::size_t bytes) {
    const os_handle connection = connect_to(name);
    if (!connection) return nullptr;
    const os_handle file = receive_handle(connection);
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) return nullptr;
    if (static_cast<std::size_t>(status.st_size) < bytes) {
        errno = EINVAL;
        return nullptr;
    }
    void* const view = map_view(file, bytes);
    return std::unique_ptr<named_memory>(view ? new named_memory(view, bytes) : nullptr);
}

void named_memory::prefer_huge_pages() const {
    const int error = errno;
    madvise(view, size, MADV_HUGEPAGE);
    // Most systems ignore that advice for shared memory, but do grant huge pages on request for a
    // range that is not wholly untouched.
    for (std::size_t offset = 0; offset + HUGE_PAGE <= size; offset += HUGE_PAGE) {
        char* const page = static_cast<char*>(view) + offset;
        // The read makes the range no longer wholly untouched; volatile keeps the compiler from
        // dropping it.
        [[maybe_unused]] const char touched = *static_cast<volatile char*>(page);
        if (madvise(page, HUGE_PAGE, COLLAPSE_INTO_HUGE_PAGES) != 0 && errno != EAGAIN) break;
    }
    errno = error;
}

}  // namespace morvane
