#include "zox_script_protocol/reply/reply.h"

namespace zox_script_protocol {

nlohmann::ordered_json MemorySample::to_json() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["bytes"] = bytes ? nlohmann::ordered_json(*bytes) : nlohmann::ordered_json(nullptr);
    out["metric"] = metric;
    return out;
}

Reply Reply::success() {
    Reply reply;
    reply.ok = true;
    return reply;
}

Reply Reply::fail(std::string message, bool retryable) {
    Reply reply;
    reply.error = std::move(message);
    reply.retryable = retryable;
    return reply;
}

nlohmann::ordered_json Reply::to_json() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!id_evidence.empty()) {
        auto list = nlohmann::ordered_json::array();
        for (auto &e : id_evidence)
            list.push_back(e.to_json());
        out["id_evidence"] = std::move(list);
    }
    out["ok"] = ok;
    if (error)
        out["error"] = *error;
    out["retryable"] = retryable;
    if (png_base64)
        out["png_base64"] = *png_base64;
    out["screenshot_unsupported"] = screenshot_unsupported;
    if (capture_revision)
        out["capture_revision"] = *capture_revision;
    if (fast_animations)
        out["fast_animations"] = *fast_animations;
    if (data)
        out["data"] = nlohmann::ordered_json(*data);
    if (memory_sample)
        out["memory_sample"] = memory_sample->to_json();
    if (main_thread_stalled)
        out["main_thread_stalled"] = true;
    return out;
}

std::string Reply::to_line() const {
    // Texts that are not valid UTF-8 (an error quoting raw input) are mended,
    // never allowed to stop the writer.
    return to_json().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace zox_script_protocol
