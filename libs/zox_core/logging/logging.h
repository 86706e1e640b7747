#pragma once
// The process logger behind the zox_process::log facade: one line per record,
// "LEVEL target: message", on standard error (coloured on a terminal unless the
// environment says otherwise) or handed to the sink the application installs.
#include "zox_process/log/log.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace zox_core {

// Receives the level and the uncoloured line, without its line end.
using LogSink = void (*)(zox_process::log::Level level, std::string_view line);

// A cell that keeps the first sink put into it.
class LogSinkCell {
public:
    // Whether this call installed it.
    bool set(LogSink sink);
    LogSink get() const { return sink_.load(std::memory_order_acquire); }

private:
    std::atomic<LogSink> sink_{nullptr};
};

// Chooses the maximum level (ZOX_LOG when it names one, else a level set
// before, else Info) and installs ZoxLogger unless the process has a logger.
void init_logging();
// The level to use when ZOX_LOG names none.
void set_log_level(zox_process::log::Level filter);
// Only the first call takes effect.
void set_log_sink(LogSink sink);

// "off", "error", "warn", "info", "debug" or "trace" in any case.
std::optional<zox_process::log::Level> parse_level_filter(std::string_view text);

class ZoxLogger final : public zox_process::log::Logger {
public:
    // With the process's sink cell.
    ZoxLogger();
    // With a cell of its own, for tests and measurements.
    explicit ZoxLogger(const LogSinkCell &sink) : sink_(&sink) {}

    bool enabled(zox_process::log::Level level) const;
    void flush() {}
    void log(const zox_process::log::Record &record) const;
    void write(const zox_process::log::Record &record) override { log(record); }

private:
    const LogSinkCell *sink_;
};

// The level name padded to five columns, a space, the target, ": ", the message.
std::string format_log_line(zox_process::log::Level level, std::string_view target, std::string_view message);
// Whether a record written to standard error now is coloured, from the
// environment and whether standard error is a terminal, in that order.
bool log_colour_wanted();

// Lets the next init_logging fall back to Info again.
void forget_log_level_choice_for_test();

} // namespace zox_core
