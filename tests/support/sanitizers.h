// Under the address or the thread sanitizer the engine searches some ten times slower, and the
// longest work of a few tests would take minutes on a busy machine. There those tests make the same
// checks on fewer positions or to a lower depth; the optimised build still runs all of it.
//
// The undefined-behaviour sanitizer alone costs too little to count here.
#pragma once

#include <cstddef>
#include <span>

namespace morvane {

// GCC names the sanitizers by macros, Clang by features.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_TESTS_SANITIZED true
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_TESTS_SANITIZED true
#endif
#endif
#ifndef MORVANE_TESTS_SANITIZED
#define MORVANE_TESTS_SANITIZED false
#endif

inline constexpr bool SANITIZED = MORVANE_TESTS_SANITIZED;

// A depth or a count: `optimised` in a build without these sanitizers, `sanitized` in one with
// them.
constexpr int per_build(int optimised, int sanitized) { return SANITIZED ? sanitized : optimised; }

// The cases that this build runs: all of them, or under a sanitizer the first `sanitized_count`.
// The long ones come last.
template <class Case, std::size_t N>
std::span<const Case> cases_per_build(const Case (&cases)[N], std::size_t sanitized_count) {
    return std::span<const Case>(cases).first(SANITIZED ? sanitized_count : N);
}

}  // namespace morvane
