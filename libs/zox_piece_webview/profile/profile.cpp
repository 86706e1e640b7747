/*
 * Turns a profile into a stable text key and a number, and answers what each engine can do with
 * it. storage_key hashes the profile's text form, and session_key carries a session id on through
 * that key. The capability calls rest on one Servo host slot per thread, so register_servo_host
 * has to run on the thread that later asks.
 */
#include "zox_piece_webview/profile/profile.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace zox_piece_webview {

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t state) {
    // The unsigned type matters: a signed byte above 127 would sign-extend and flip the upper bits
    // of the state. The product wraps modulo 2^64, and empty input returns the state as given.
    for (unsigned char c : bytes) {
        state ^= c;
        state *= 0x100000001b3ULL;
    }
    return state;
}

std::string debug_optional(const std::optional<std::string> &text) {
    if (!text)
        return "None";
    std::string out = "Some(\"";
    for (char c : *text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    out += "\")";
    return out;
}

std::string WebProfile::storage_key() const {
    // With name "work", no second and private_ false, the hashed text is work:None:false. Changing
    // this form changes the key of existing profiles.
    const std::string text = name + ":" + debug_optional(second) + ":" + (private_ ? "true" : "false");
    char buf[32];
    std::snprintf(buf, sizeof buf, "zox-%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return buf;
}

std::string_view debug_name(WebRenderer renderer) {
    return renderer == WebRenderer::Servo ? "Servo" : "WebView";
}

std::uint64_t WebSession::global(std::string_view name) {
    thread_local std::map<std::string, std::uint64_t, std::less<>> ids;
    thread_local std::uint64_t next = 0;
    if (auto it = ids.find(name); it != ids.end())
        return it->second;
    // Counting starts at 1, which keeps ids apart from the 0 session_key returns for no session.
    const std::uint64_t id = ++next;
    ids.emplace(std::string(name), id);
    return id;
}

double WebSettings::clamp_zoom(double value) {
    // NaN, infinities, zero and negatives become 1.0 rather than a limit; 0.1 becomes 0.25 and 9
    // becomes 5.
    if (!std::isfinite(value) || value <= 0.0)
        return 1.0;
    return std::fmin(std::fmax(value, 0.25), 5.0);
}

std::uint64_t session_key(std::optional<std::uint64_t> session, const WebProfile &profile) {
    if (!session)
        return 0;
    if (profile.is_default())
        return *session;
    return fnv1a(profile.storage_key(), *session);
}

namespace {
std::optional<ServoHost> &servo_slot() {
    thread_local std::optional<ServoHost> slot;
    return slot;
}
} // namespace

bool register_servo_host(ServoHost host) {
    auto &slot = servo_slot();
    if (!slot) {
        slot = host;
        return true;
    }
    // ServoHost has no equality operator, so a new field must be compared here too.
    return slot->present == host.present && slot->private_browsing == host.private_browsing &&
           slot->profiles == host.profiles && slot->clear_data == host.clear_data;
}

void reset_servo_host_for_tests() {
    servo_slot().reset();
}

const ServoHost *servo_host() {
    // Points into this thread's slot; a reset ends its life.
    return servo_slot() ? &*servo_slot() : nullptr;
}

std::string RendererUnavailable::message() const {
    return std::string(debug_name(renderer)) + " renderer is unavailable in this build";
}

bool renderer_available(WebRenderer renderer) {
    return renderer == WebRenderer::WebView || (servo_host() && servo_host()->present);
}

HostCapabilities host_capabilities(WebRenderer renderer) {
    if (renderer == WebRenderer::WebView)
        // WebKitGTK has named data stores and downloads; it does not filter requests.
        return {Support::Native, Support::Native, Support::Native, Support::Unsupported,
                Support::Native, Support::Native, Support::Native};
    const ServoHost *host = servo_host();
    if (!host)
        return {};
    // Positional: the order must follow the fields of HostCapabilities.
    return {Support::Composed,      Support::Native, host->clear_data,    Support::Native,
            host->private_browsing, host->profiles,  Support::Unsupported};
}

bool profile_blocked(WebRenderer renderer, const WebProfile &profile) {
    if (renderer != WebRenderer::Servo)
        return false;
    const HostCapabilities caps = host_capabilities(renderer);
    // A private profile is never the default one, so it needs both capabilities.
    return (profile.private_ && caps.private_browsing == Support::Unsupported) ||
           (!profile.is_default() && caps.profiles == Support::Unsupported);
}

} // namespace zox_piece_webview
