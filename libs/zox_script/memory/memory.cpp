#include "zox_script/memory/memory.h"

#include "zox_core/lifecycle/lifecycle.h"

#include "zox_process/log/log.h"

#include <cstdio>
#include <string>

namespace zox_script::memory {

using zox_script_protocol::Reply;

namespace {

// "123.46 MB (123456789 bytes)": decimal megabytes with two places.
std::string size_text(std::uint64_t bytes) {
    char mb[64];
    std::snprintf(mb, sizeof mb, "%.2f", double(bytes) / 1'000'000.0);
    return std::string(mb) + " MB (" + std::to_string(bytes) + " bytes)";
}

nlohmann::json number_or_null(std::optional<std::uint64_t> v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

} // namespace

zox_script_protocol::MemorySample reading() {
    return {zox_core::lifecycle::resident_memory(), kMetric};
}

Reply sample(std::optional<std::uint64_t> limit) {
    return sample_of(reading().bytes, limit);
}

Reply sample_of(std::optional<std::uint64_t> bytes, std::optional<std::uint64_t> limit) {
    std::string message =
        "Memory usage: " + (bytes ? size_text(*bytes) : std::string("unavailable")) + " [" + kMetric + "]";
    if (limit)
        message += "; limit " + size_text(*limit);
    Reply reply;
    if (!bytes)
        reply.error = message + "; cannot measure current app memory";
    else if (limit && *bytes > *limit)
        reply.error = message + "; exceeds limit";
    reply.ok = !reply.error;
    // The keys' sorted order is the written order.
    reply.data = nlohmann::json{{"bytes", number_or_null(bytes)},
                                {"limit_bytes", number_or_null(limit)},
                                {"message", message},
                                {"metric", kMetric}};
    zox_process::log::info("zox_script::memory", message);
    return reply;
}

} // namespace zox_script::memory
