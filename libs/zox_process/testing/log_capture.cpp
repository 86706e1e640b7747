/*
 * Collects log records in a process-wide store that outlives the fixtures. The logger appends to
 * it, while a fixture only sets the level and clears or reads the store, so fixtures alive
 * together share both.
 */
#include "zox_process/testing/log_capture.h"

#include <mutex>

namespace zox_process::testing {

namespace {

struct Store {
    std::mutex mutex;
    std::vector<CapturedRecord> records;
};

Store &store() {
    static Store *s = new Store;
    return *s;
}

class CaptureLogger final : public log::Logger {
public:
    void write(const log::Record &r) override {
        std::lock_guard lock(store().mutex);
        // The record only views its text, so the strings are copied to outlast the call.
        store().records.push_back({r.level, std::string(r.target), std::string(r.message)});
    }
};

} // namespace

LogCapture::LogCapture(log::Level max) {
    // Later fixtures have their logger refused, which does not matter: the first one writes to the
    // same store.
    log::set_logger(std::make_unique<CaptureLogger>());
    log::set_max_level(max);
    clear();
}

LogCapture::~LogCapture() {
    log::set_max_level(log::Level::Off);
    clear();
}

std::vector<CapturedRecord> LogCapture::records() const {
    std::lock_guard lock(store().mutex);
    return store().records;
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> out;
    // Iterates over a snapshot, so the lock is not held during the loop.
    for (auto &r : records())
        out.push_back(r.message);
    return out;
}

std::size_t LogCapture::count(std::string_view needle) const {
    std::size_t n = 0;
    for (auto &r : records())
        if (r.message.find(needle) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(store().mutex);
    store().records.clear();
}

} // namespace zox_process::testing
