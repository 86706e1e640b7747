#pragma once
// Test fixture: captures log records written from any thread while alive.
// Installs a capturing logger the first time (tests install no other logger).
#include "zox_process/log/log.h"

#include <string>
#include <vector>

namespace zox_process::testing {

struct CapturedRecord {
    log::Level level;
    std::string target;
    std::string message;
};

class LogCapture {
public:
    // Clears earlier records and sets the maximum level (Trace by default).
    explicit LogCapture(log::Level max = log::Level::Trace);
    ~LogCapture();

    std::vector<CapturedRecord> records() const;
    std::vector<std::string> messages() const;
    // Records whose message contains `needle`.
    std::size_t count(std::string_view needle) const;
    void clear();
};

} // namespace zox_process::testing
