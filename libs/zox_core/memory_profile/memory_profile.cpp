/*
 * Samples the process's memory use on a detached thread and keeps running statistics that one
 * mutex guards. Profiler::start takes the first sample itself and hands the loop to the starter;
 * Profiler::finish adds a last reading and marks the statistics finished, which the loop sees at
 * its next wake and ends on. The free functions start and finish drive one process-wide profiler,
 * and report turns the statistics into text.
 */
#include "zox_core/memory_profile/memory_profile.h"

#include "zox_process/core/panic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace zox_core::memory_profile {

namespace {

bool start_detached(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace

struct Profiler::State {
    Reader reader;
    std::chrono::milliseconds interval;
    ThreadStarter starter;
    std::mutex mutex;
    std::optional<Stats> stats;
};

Profiler::Profiler(Reader reader, std::chrono::milliseconds interval, ThreadStarter starter)
    : state_(std::make_shared<State>()) {
    state_->reader = std::move(reader);
    state_->interval = interval;
    state_->starter = starter ? std::move(starter) : ThreadStarter(start_detached);
}

void Profiler::start() {
    std::lock_guard lock(state_->mutex);
    // Statistics stay set after finish, so a finished profiler cannot be started again either.
    if (state_->stats)
        return;
    Stats stats;
    stats.record(state_->reader());
    state_->stats = stats;
    // The loop holds the shared state and not the Profiler, so it may outlive that object. The
    // starter is called with the mutex held and must not run the body on the calling thread,
    // because the body locks the same mutex.
    bool started = state_->starter([shared = state_] {
        for (;;) {
            // Sleeping before taking the lock keeps finish from waiting out an interval.
            std::this_thread::sleep_for(shared->interval);
            std::lock_guard lock(shared->mutex);
            if (!shared->stats || shared->stats->finished)
                return;
            shared->stats->record(shared->reader());
        }
    });
    if (!started)
        zox_process::panic("failed to spawn thread");
}

std::optional<Stats> Profiler::finish(std::optional<std::uint64_t> reading) {
    std::lock_guard lock(state_->mutex);
    if (!state_->stats)
        return std::nullopt;
    record_final(*state_->stats, reading);
    return state_->stats;
}

void Stats::record(std::optional<std::uint64_t> sample) {
    last = sample;
    if (!sample)
        return;
    // Even 2^64 samples of 64 bits each fit the 128-bit sum.
    sum += *sample;
    ++count;
    if (!min || *sample < *min)
        min = sample;
    if (!max || *sample > *max)
        max = sample;
}

void record_final(Stats &stats, std::optional<std::uint64_t> reading) {
    if (stats.finished)
        return;
    stats.record(reading);
    stats.finished = true;
}

std::string report(const Stats &s) {
    std::optional<std::uint64_t> avg;
    // With no successful reading the count is 0; skipping the division leaves the average
    // "unknown".
    if (s.count > 0)
        avg = static_cast<std::uint64_t>(s.sum / s.count);
    return "Memory profile: min " + megabytes(s.min) + " MB, max " + megabytes(s.max) + " MB, avg " +
           megabytes(avg) + " MB, end " + megabytes(s.last) + " MB (" + std::to_string(s.count) +
           " samples; 1s interval)";
}

std::string megabytes(std::optional<std::uint64_t> bytes) {
    if (!bytes)
        return "unknown";
    char text[64];
    // The largest 64-bit value prints as 18446744073709.55, 17 characters, so the buffer cannot
    // truncate it.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*bytes) / 1'000'000.0);
    return text;
}

std::optional<std::uint64_t> footprint() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0)
            continue;
        std::uint64_t kib = 0;
        bool digits = false;
        // Skips the padding, reads the first run of digits and stops at the unit: "VmRSS:   2048
        // kB" gives 2048 and so 2097152 bytes.
        for (char c : std::string_view(line).substr(6)) {
            if (c >= '0' && c <= '9') {
                kib = kib * 10 + std::uint64_t(c - '0');
                digits = true;
            } else if (digits) {
                break;
            }
        }
        if (!digits)
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

namespace {
Profiler &process_profiler() {
    static Profiler *profiler = new Profiler(footprint); // the sampler may outlive static teardown
    return *profiler;
}
} // namespace

void start() {
    const char *value = std::getenv("ZOX_MEMORY_PROFILE");
    if (!value || std::strcmp(value, "1") != 0)
        return;
    process_profiler().start();
}

std::optional<Stats> finish(std::optional<std::uint64_t> reading) {
    return process_profiler().finish(reading);
}

} // namespace zox_core::memory_profile
