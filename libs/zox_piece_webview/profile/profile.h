#pragma once
// Website-data profiles, sessions, the engine choice and the zoom rule.
#include "zox_spec/support/cap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zox_piece_webview {

struct WebProfile {
    std::string name;
    std::optional<std::string> second;
    bool private_ = false;
    friend bool operator==(const WebProfile &, const WebProfile &) = default;

    // "zox-" and the FNV-1a hash of "name:second-in-debug-form:private".
    std::string storage_key() const;
    bool is_default() const { return name.empty() && !second && !private_; }
};

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t state = 0xcbf29ce484222325ULL);

// The debug form of an optional text: None, or Some("...") with the text quoted and escaped.
std::string debug_optional(const std::optional<std::string> &text);

enum class WebRenderer : std::uint8_t { WebView = 0, Servo = 1 };
std::string_view debug_name(WebRenderer renderer);

using zox_spec::Support;

// What another engine's adapter reports of itself; this program registers none.
struct ServoHost {
    bool present = true;
    Support private_browsing = Support::Unsupported;
    Support profiles = Support::Unsupported;
    Support clear_data = Support::Unsupported;
};
// The first host stays; answers whether this one is the one registered.
bool register_servo_host(ServoHost host);
const ServoHost *servo_host();
// Tests only: forgets the registered host.
void reset_servo_host_for_tests();

struct RendererUnavailable {
    WebRenderer renderer = WebRenderer::Servo;
    std::string message() const; // "Servo renderer is unavailable in this build"
};

bool renderer_available(WebRenderer renderer);

struct HostCapabilities {
    Support html = Support::Unsupported;
    Support zoom = Support::Unsupported;
    Support clear_data = Support::Unsupported;
    Support request_filter = Support::Unsupported;
    Support private_browsing = Support::Unsupported;
    Support profiles = Support::Unsupported;
    Support downloads = Support::Unsupported;
    friend bool operator==(const HostCapabilities &, const HostCapabilities &) = default;
};
HostCapabilities host_capabilities(WebRenderer renderer);

// True when the renderer cannot honour the profile, so the view must show blank.
bool profile_blocked(WebRenderer renderer, const WebProfile &profile);

struct WebSession {
    // The thread's id for the name; the first call assigns the next one.
    static std::uint64_t global(std::string_view name);
};

struct WebSettings {
    static double clamp_zoom(double value);
};

// The session key of a view: the session id, hashed on with the profile's key
// when the profile is not the default one.
std::uint64_t session_key(std::optional<std::uint64_t> session, const WebProfile &profile);

} // namespace zox_piece_webview
