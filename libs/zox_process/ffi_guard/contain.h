#pragma once
// Keeps a panic from unwinding into the platform's frames: every native
// callback runs its work through `contain`, which logs the panic, runs the
// process-wide recovery hook and hands back a fallback instead.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace zox_process::ffi_guard {

using Recovery = void (*)();

// Installs the recovery hook run after every contained panic. The first
// function stored wins; later calls change nothing.
void set_recovery(Recovery recovery);

namespace detail {
// Logs the contained panic and runs the recovery hook.
void contained(const std::string &message);
// The message of the exception being handled: what() of any std::exception
// (so of every Panic), the text of a thrown string or literal, otherwise
// "<non-string panic>". Call only inside a catch.
std::string current_panic_message();
} // namespace detail

// Runs `body`; on a panic returns `fallback` after logging and recovery.
template <class R, class F>
requires std::is_invocable_r_v<R, F &> R contain(R fallback, F &&body) {
    try {
        return body();
    } catch (...) {
        detail::contained(detail::current_panic_message());
    }
    return fallback;
}

// The form for work that produces nothing.
template <class F>
requires std::is_invocable_v<F &>
void contain(F &&body) {
    try {
        body();
    } catch (...) {
        detail::contained(detail::current_panic_message());
    }
}

} // namespace zox_process::ffi_guard
