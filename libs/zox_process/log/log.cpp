/*
 * Filters each record by an atomic level check and hands what passes to one process-wide logger,
 * with no lock taken here. Once the logger pointer is non-null it never changes, so readers can
 * use it without guarding its lifetime. Output needs both an installed logger and a raised
 * maximum, in either order.
 */
#include "zox_process/log/log.h"

#include <atomic>

namespace zox_process::log {

namespace {

struct State {
    std::atomic<Logger *> logger{nullptr};
    std::atomic<std::uint8_t> max{static_cast<std::uint8_t>(Level::Off)};
};

State &state() {
    // Leaked on purpose: records may be written from at-exit hooks.
    static State *s = new State;
    return *s;
}

} // namespace

std::string_view level_name(Level level) {
    switch (level) {
    case Level::Off:
        return "OFF";
    case Level::Error:
        return "ERROR";
    case Level::Warn:
        return "WARN";
    case Level::Info:
        return "INFO";
    case Level::Debug:
        return "DEBUG";
    case Level::Trace:
        return "TRACE";
    }
    return "OFF";
}

bool set_logger(std::unique_ptr<Logger> logger) {
    Logger *expected = nullptr;
    Logger *raw = logger.get();
    if (!state().logger.compare_exchange_strong(expected, raw))
        return false;
    // Reached only after the pointer was stored, so the state now owns the logger; a rejected one
    // is destroyed with the parameter.
    logger.release(); // lives for the process
    return true;
}

bool has_logger() {
    return state().logger.load() != nullptr;
}

Level max_level() {
    return static_cast<Level>(state().max.load(std::memory_order_relaxed));
}

void set_max_level(Level level) {
    state().max.store(static_cast<std::uint8_t>(level), std::memory_order_relaxed);
}

bool enabled(Level level) {
    // Off is 0 and would pass the comparison below, hence its own test. With a maximum of Warn
    // (2), Error (1) passes and Info (3) does not.
    return level != Level::Off &&
           static_cast<std::uint8_t>(level) <= state().max.load(std::memory_order_relaxed) && has_logger();
}

void write(Level level, std::string_view target, std::string_view message) {
    if (!enabled(level))
        return;
    if (Logger *l = state().logger.load())
        l->write(Record{level, target, message});
}

} // namespace zox_process::log
