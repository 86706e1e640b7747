/*
 * Holds the panics that the Signal templates raise, kept out of line so each instantiation carries
 * only a call.
 */
#include "zox_reactive/signal.h"

namespace zox_reactive::detail {

void panic_disposed_read(const std::source_location &site) {
    zox_process::panic("zox-reactive: read of disposed Signal created at " + format_site(site) +
                       " (use try_with in closures that can outlive their scope)");
}

void panic_mutably_borrowed() {
    zox_process::panic(zox_process::kAlreadyMutablyBorrowed);
}

// Raised by write_with before the change is applied, so the value the open read refers to stays
// untouched.
void panic_read_in_flight() {
    zox_process::panic(
        "zox-reactive: wrote to a Signal while a with()/try_with() read of it is still in flight "
        "\xE2\x80\x94 "
        "the write would be lost. Finish the read closure first (copy the value out with get()) and write "
        "after it returns.");
}

} // namespace zox_reactive::detail
