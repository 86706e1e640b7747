/*
 * Keeps the process-wide slots for a native-view host and a surface host, and the set of nodes a
 * surface host has taken over. Registration fills an empty slot once, and the lookups read it
 * without a lock. The slots are shared between threads, but the node set belongs to one thread, so
 * attach, owns and the scope's cleanup must run on the same one.
 */
#include "zox_piece_webview/piece/hosts.h"

#include "zox_core/tree/tree_access.h"
#include "zox_reactive/scope.h"

#include <atomic>
#include <set>

namespace zox_piece_webview::renderer {

std::string_view message(RegistrationError error) {
    switch (error) {
    case RegistrationError::HostUnavailable:
        return "renderer host is unavailable in this build";
    case RegistrationError::NotOnUiThread:
        return "register the renderer on the UI thread";
    case RegistrationError::AlreadyRegistered:
        return "renderer already registered by another adapter";
    case RegistrationError::NativeNotReplaceable:
        return "the native renderer cannot be replaced";
    }
    return {};
}

namespace {
// The slot keeps the address of the host and no copy, so the host must outlive its use.
template <class H>
std::expected<void, RegistrationError> store(std::atomic<const H *> &slot, WebRenderer renderer,
                                             const H &host) {
    if (renderer == WebRenderer::WebView)
        return std::unexpected(RegistrationError::NativeNotReplaceable);
    const H *expected = nullptr;
    // The exchange succeeds only on an empty slot. Its result is not needed, because the load
    // below tells the cases apart: registering the same host twice succeeds both times, a second
    // host gets AlreadyRegistered.
    slot.compare_exchange_strong(expected, &host);
    if (slot.load() != &host)
        return std::unexpected(RegistrationError::AlreadyRegistered);
    return {};
}
std::atomic<const appkit::Host *> &appkit_slot() {
    static std::atomic<const appkit::Host *> slot{nullptr};
    return slot;
}
std::atomic<const surface::Host *> &surface_slot() {
    static std::atomic<const surface::Host *> slot{nullptr};
    return slot;
}
// The version is part of the key, so a node with the same index but another version counts as a
// new one.
std::set<std::pair<std::uint32_t, std::uint32_t>> &surface_nodes() {
    thread_local std::set<std::pair<std::uint32_t, std::uint32_t>> nodes;
    return nodes;
}
} // namespace

std::expected<void, RegistrationError> appkit::register_host(WebRenderer renderer, const Host &host) {
    return store(appkit_slot(), renderer, host);
}
const appkit::Host *appkit::get(WebRenderer renderer) {
    return renderer == WebRenderer::WebView ? nullptr : appkit_slot().load();
}

std::expected<void, RegistrationError> surface::register_host(WebRenderer renderer, const Host &host) {
    if (!zox_core::has_tree())
        return std::unexpected(RegistrationError::NotOnUiThread);
    return store(surface_slot(), renderer, host);
}
const surface::Host *surface::get(WebRenderer renderer) {
    return renderer == WebRenderer::WebView ? nullptr : surface_slot().load();
}

bool surface::attach(const Host &host, const WebProps &props, zox_core::RNode node) {
    const auto key = std::make_pair(node.index, node.version);
    // A node already in the set gets no second cleanup and no second call to the host, so attach
    // and detach stay paired.
    const bool fresh = surface_nodes().insert(key).second;
    if (fresh) {
        const Host *h = &host;
        // The cleanup keeps a plain pointer to the host, which must therefore live until the scope
        // ends. The node leaves the set first, so owns already answers false while detach runs.
        zox_reactive::Scope::current().on_cleanup([key, node, h] {
            surface_nodes().erase(key);
            if (h->detach)
                h->detach(node);
        });
    }
    if (fresh && host.attach)
        host.attach(props, node);
    return fresh;
}

bool surface::owns(zox_core::RNode node) {
    return surface_nodes().contains({node.index, node.version});
}

std::optional<Capabilities> capabilities(WebRenderer renderer) {
    if (renderer == WebRenderer::WebView)
        return std::nullopt;
    // The surface host comes first, so its capabilities win when both slots are filled.
    if (const auto *s = surface::get(renderer))
        return s->capabilities;
    if (const auto *a = appkit::get(renderer))
        return a->capabilities;
    return std::nullopt;
}

void reset_hosts_for_tests() {
    appkit_slot().store(nullptr);
    surface_slot().store(nullptr);
    surface_nodes().clear();
}

} // namespace zox_piece_webview::renderer
