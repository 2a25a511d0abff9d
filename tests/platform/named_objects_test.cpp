/*
 * Checks the objects that processes find by name: shared memory, semaphores, mailslots and local
 * sockets. Mostly one process plays both sides, by making two objects with the same name and
 * watching one through the other. The tests also pin when a name is taken, when it becomes free
 * again and what is refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>

#include "platform/local_socket.h"
#include "platform/mailslot.h"
#include "platform/named_memory.h"
#include "platform/named_semaphore.h"

namespace morvane {
namespace {

// The process id keeps test processes that run side by side off each other's names, while repeated
// calls within one process still give the same name.
std::string own_name(const std::string& base = "Test") { return base + std::to_string(getpid()); }

std::span<const std::byte> bytes_of(std::string_view text) {
    return std::as_bytes(std::span(text));
}

TEST(NamedMemory, IsSharedByNameAndOutlivesItsCreator) {
    // One int more than 5 MiB, so the size is no whole number of pages and the last int lies just
    // beyond the 5 MiB mark.
    constexpr std::size_t BYTES = (5 << 20) + 4;
    auto created = named_memory::create(own_name(), BYTES);
    ASSERT_TRUE(created);
    created->as<int>()[1] = 5;
    created->prefer_huge_pages();
    EXPECT_FALSE(named_memory::create(own_name(), BYTES));
    EXPECT_FALSE(named_memory::open(own_name(), BYTES + 1));

    const auto opened = named_memory::open(own_name(), BYTES);
    ASSERT_TRUE(opened);
    created->as<int>().back() = 7;
    // The creator takes the name with it but not the memory: the open mapping keeps its values, a
    // new open fails, and a new create gets fresh zeroed memory.
    created.reset();
    EXPECT_EQ(opened->as<int>()[1], 5);
    EXPECT_EQ(opened->as<int>().back(), 7);
    EXPECT_FALSE(named_memory::open(own_name(), BYTES));
    EXPECT_EQ(named_memory::create(own_name(), BYTES)->as<int>().back(), 0);
}

TEST(NamedMemory, RefusesMoreThanTheMachineHas) {
    EXPECT_FALSE(named_memory::create(own_name(), std::size_t{1} << 45));
    EXPECT_EQ(errno, ENOMEM);
}

TEST(NamedMemory, TakesAnyTextForAName) {
    // The first two names differ only in their last character, after more than 300 others. A name
    // cut short would make the second create collide with the first, which is still held in the
    // vector.
    const std::string long_name = own_name() + std::string(300, 'x');
    std::vector<std::unique_ptr<named_memory>> all;
    for (const std::string& name : {long_name + 'a', long_name + 'b', own_name("../../tmp/ %s")}) {
        ASSERT_TRUE(all.emplace_back(named_memory::create(name, 1))) << name;
        EXPECT_TRUE(named_memory::open(name, 1)) << name;
    }
}

TEST(NamedSemaphore, CountsUpToItsMaximumAndWakesAWaiter) {
    named_semaphore first(own_name(), 2), second(own_name(), 2);
    EXPECT_FALSE(first.release(3));
    // Fills the semaphore from 0 to its maximum of 2, so the next release fails even through the
    // other object. The two waits then bring it back to 0.
    EXPECT_TRUE(first.release(2));
    EXPECT_FALSE(second.release());
    second.wait();
    first.wait();

    std::atomic<bool> released = false;
    std::thread waiter([&] {
        second.wait();
        EXPECT_TRUE(released);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // to let a wrong wait show
    // Must be set before the release, because the waiter checks it as soon as it wakes.
    released = true;
    EXPECT_TRUE(first.release());
    waiter.join();
}

TEST(Mailslot, HasOneOwnerAndDeliversWholeMessagesWithTheirRealSize) {
    EXPECT_FALSE(mailslot_writer(own_name()));
    mailslot_reader slot(own_name());
    ASSERT_TRUE(slot);
    EXPECT_FALSE(mailslot_reader(own_name()));

    const mailslot_writer silent(own_name()), staying(own_name());
    std::array<std::byte, 4> buffer;
    // This writer is gone before the read, yet its message must still arrive. The read reports all
    // 8 bytes although the buffer takes 4, and the rest is dropped: the next read starts with the
    // next message.
    ASSERT_TRUE(mailslot_writer(own_name()).write(bytes_of("too long")));
    EXPECT_EQ(slot.read(buffer), 8u);
    ASSERT_TRUE(staying.write(bytes_of("ab")) && staying.write(bytes_of("cde")));
    EXPECT_EQ(slot.read(buffer), 2u);
    EXPECT_EQ(slot.read(buffer), 3u);
    EXPECT_EQ(buffer[0], std::byte{'c'});
}

TEST(Mailslot, TellsAWriterWhenItIsGone) {
    std::optional<mailslot_reader> slot(own_name());
    const mailslot_writer writer(own_name());
    slot.reset();
    writer.wait_until_closed();
    EXPECT_FALSE(writer.write(bytes_of("late")));
    EXPECT_TRUE(mailslot_reader(own_name()));
}

TEST(LocalSocket, RefusesAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can play two users";
    constexpr uid_t STRANGER = 65534;
    const std::string name = own_name();
    const os_handle listener = listen_at(name);
    // Changes the effective user only, so the process can still return to user 0 afterwards.
    ASSERT_EQ(seteuid(STRANGER), 0);
    EXPECT_FALSE(connect_to(name));
    ASSERT_EQ(seteuid(0), 0);

    // A connection keeps the user that made it.
    const os_handle connection = connect_to(name);
    // The connection was made as user 0 and is now accepted as another user, so the refusal has to
    // come from the accepting side.
    ASSERT_EQ(seteuid(STRANGER), 0);
    EXPECT_FALSE(accept_peer(listener));
    EXPECT_EQ(errno, EACCES);
    ASSERT_EQ(seteuid(0), 0);
}

}  // namespace
}  // namespace morvane
