/*
 * Turns a caught exception into text, logs it as an error, then runs the recovery hook if one is
 * installed. The hook sits in one atomic cell shared by all threads.
 */
#include "zox_process/ffi_guard/contain.h"

#include "zox_process/core/assert.h"
#include "zox_process/log/log.h"

#include <atomic>
#include <exception>

namespace zox_process::ffi_guard {

namespace {

constexpr const char *kTarget = "zox_process::ffi_guard";

std::atomic<Recovery> &recovery_cell() {
    static std::atomic<Recovery> cell{nullptr};
    return cell;
}

} // namespace

void set_recovery(Recovery recovery) {
    Recovery empty = nullptr;
    // Succeeds only while the cell is null, so storing null leaves it open for a later hook.
    recovery_cell().compare_exchange_strong(empty, recovery);
}

namespace detail {

std::string current_panic_message() {
    ZOX_ASSERT(std::current_exception() && "called outside a catch"); // the rethrow would terminate
    try {
        // Rethrowing lets the handlers below sort the exception by type; a Panic lands in the
        // first.
        throw;
    } catch (const std::exception &e) {
        return e.what();
    } catch (const char *text) { // a thrown literal
        return text ? text : "<non-string panic>";
    } catch (const std::string &text) {
        return text;
    } catch (...) {
        return "<non-string panic>";
    }
}

void contained(const std::string &message) {
    ZOX_LOG_AT(log::Level::Error, kTarget, "panic contained at an FFI boundary: " + message);
    if (Recovery recovery = recovery_cell().load(std::memory_order_acquire))
        recovery();
}

} // namespace detail

} // namespace zox_process::ffi_guard
