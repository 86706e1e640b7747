/*
 * Remembers the reported kinds in one process-wide set behind a mutex, so that a kind is warned
 * about once and the whole set can be listed from any thread.
 */
#include "zox_spec/services/placeholder/placeholder.h"

#include "zox_process/log/log.h"

#include <mutex>
#include <set>

namespace zox_spec::placeholder {

namespace {

struct Reported {
    std::mutex lock;
    std::set<std::string, std::less<>> kinds;
};

Reported &reported() {
    static Reported state;
    return state;
}

} // namespace

void report(std::string_view kind, std::string_view backend) {
    auto &state = reported();
    bool first;
    {
        // The lock ends with this scope, before the message is built and logged, so logging never
        // runs under it.
        std::lock_guard guard(state.lock);
        // The kind alone is the key: the same kind from a second backend inserts nothing and stays
        // silent.
        first = state.kinds.emplace(kind).second;
    }
    if (!first)
        return;
    using zox_process::log::Level;
    ZOX_LOG_AT(Level::Warn, "zox_spec::placeholder",
               "no renderer for piece kind \"" + std::string(kind) + "\" on " + std::string(backend) +
                   " \u2014 is the piece's " + std::string(backend) +
                   " feature enabled? (rendering a placeholder)");
}

std::vector<std::string> seen() {
    auto &state = reported();
    std::lock_guard guard(state.lock);
    return {state.kinds.begin(), state.kinds.end()};
}

} // namespace zox_spec::placeholder
