#pragma once
// Slots through which another engine's adapter may take web views over: a
// native-view host and a surface host, each written once per process. The
// WebKit renderer itself cannot be replaced. This program registers neither.
#include "zox_piece_webview/piece/web_patch.h"

#include "zox_core/tree/rnode.h"
#include "zox_spec/toolkit/node_ops.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace zox_piece_webview::renderer {

enum class RegistrationError { HostUnavailable, NotOnUiThread, AlreadyRegistered, NativeNotReplaceable };
std::string_view message(RegistrationError error);

struct Capabilities {
    std::uint8_t flags = 0;
    std::uint16_t value = 0;
    friend bool operator==(const Capabilities &, const Capabilities &) = default;
};

namespace appkit {
// Each answers whether it handled the view.
struct Host {
    bool (*update)(zox_spec::NativeView view, const WebPatch &patch) = nullptr;
    bool (*release)(zox_spec::NativeView view) = nullptr;
    Capabilities capabilities;
};
// The host must live as long as the process (a static record).
std::expected<void, RegistrationError> register_host(WebRenderer renderer, const Host &host);
const Host *get(WebRenderer renderer);
} // namespace appkit

namespace surface {
struct Host {
    bool (*attach)(const WebProps &props, zox_core::RNode node) = nullptr;
    void (*detach)(zox_core::RNode node) = nullptr;
    void (*send_patch)(zox_core::RNode node, const WebPatch &patch) = nullptr;
    Capabilities capabilities;
};
// Only on a thread with an element tree.
std::expected<void, RegistrationError> register_host(WebRenderer renderer, const Host &host);
const Host *get(WebRenderer renderer);
// Enters the node (answers whether it was new); the current scope's end takes it
// out again and tells the host to detach it.
bool attach(const Host &host, const WebProps &props, zox_core::RNode node);
bool owns(zox_core::RNode node);
} // namespace surface

// None for WebKit; for another engine the surface host's, else the native-view host's.
std::optional<Capabilities> capabilities(WebRenderer renderer);

// Tests only: empties both slots and the surface set.
void reset_hosts_for_tests();

} // namespace zox_piece_webview::renderer
