// Ownership of one open object of the operating system.
#pragma once

#include <utility>

namespace morvane {

class os_handle {
public:
    os_handle() = default;
    explicit os_handle(int opened) : number(opened) {}
    os_handle(os_handle&& source) noexcept : number(std::exchange(source.number, CLOSED)) {}
    os_handle& operator=(os_handle source) noexcept {
        std::swap(number, source.number);
        return *this;
    }

    // Leaves errno as it was, so that a failure can still be reported after the clean-up.
    ~os_handle();

    explicit operator bool() const { return number != CLOSED; }
    int get() const { return number; }

private:
    static constexpr int CLOSED = -1;

    int number = CLOSED;
};

}  // namespace morvane
