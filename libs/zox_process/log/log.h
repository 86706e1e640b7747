#pragma once
// The one logging facade. A logger is installed once per process; until then
// the maximum level is Off, so "when warnings are enabled" means a logger
// exists and lets warnings through.
#include "zox_process/log/level.h"

#include <memory>
#include <string>
#include <string_view>

namespace zox_process::log {

struct Record {
    Level level;
    std::string_view target;
    std::string_view message;
};

class Logger {
public:
    virtual ~Logger() = default;
    virtual void write(const Record &record) = 0;
};

// Installs the process-wide logger; the first one wins. Returns whether this
// call installed it. Does not change the maximum level.
bool set_logger(std::unique_ptr<Logger> logger);
bool has_logger();

Level max_level();
void set_max_level(Level level);

// True when a record at this level would reach the logger.
bool enabled(Level level);

void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
    write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    write(Level::Debug, target, message);
}
inline void trace(std::string_view target, std::string_view message) {
    write(Level::Trace, target, message);
}

} // namespace zox_process::log

// Builds the message only when the level is enabled.
#define ZOX_LOG_AT(level, target, message_expr)                                                              \
    do {                                                                                                     \
        if (::zox_process::log::enabled(level))                                                              \
            ::zox_process::log::write(level, target, (message_expr));                                        \
    } while (0)
