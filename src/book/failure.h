// How the book reports: each level logs its name and a number for the place, so "err.1" reads like
// a stack trace. Messages that begin "warning : " are expected misses.
#pragma once

#include <cerrno>
#include <concepts>
#include <optional>
#include <string_view>

#include "logs/log_files.h"

namespace morvane {

// Returned as false or as an empty optional, whichever the function needs.
struct failure {
    template <std::same_as<bool> Bool>
    operator Bool() const {
        return false;
    }
    template <class T>
    operator std::optional<T>() const {
        return std::nullopt;
    }
};

inline failure fail(std::string_view message) {
    log_err(message, STAMPED);
    return {};
}

// For a system call that failed a few calls before, with the error number it gave.
inline failure fail(int error_number, std::string_view message) {
    errno = error_number;
    return fail(message);
}

}  // namespace morvane
