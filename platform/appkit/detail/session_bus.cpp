/*
 * Hands out the shared session bus connection and opens separate ones on request. The outcome of
 * the first attempt, good or bad, is kept in one static Bus, and session_bus_connect asks
 * session_bus first, so without a bus it gives up at once.
 */
#include "platform/appkit/detail/session_bus.h"

#include "zox_process/log/log.h"

#include <gio/gio.h>

#include <string>

namespace platform::appkit::detail {
namespace {

constexpr const char *kTarget = "platform::appkit";

struct Bus {
    bool tried = false;
    GDBusConnection *shared = nullptr;
};

Bus &bus() {
    static Bus b;
    return b;
}

// Takes over the error and frees it; null is allowed.
void log_failure(const char *what, GError *error) {
    ZOX_LOG_AT(zox_process::log::Level::Info, kTarget,
               std::string(what) + ": " + (error ? error->message : "no session bus"));
    if (error)
        g_error_free(error);
}

} // namespace

GDBusConnection *session_bus() {
    Bus &b = bus();
    if (!b.tried) {
        // Set before the attempt, so a failure is remembered and later calls return null without
        // trying or logging again.
        b.tried = true;
        GError *error = nullptr;
        b.shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!b.shared)
            log_failure("no session bus", error);
    }
    return b.shared;
}

GDBusConnection *session_bus_connect() {
    if (!session_bus())
        return nullptr;
    GError *error = nullptr;
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        log_failure("no session bus address", error);
        return nullptr;
    }
    // The address leads to a message bus, not a peer: the second flag makes GIO do the bus's hello
    // exchange, which gives the connection its own unique name.
    auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection *c = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    if (!c)
        log_failure("cannot connect to the session bus", error);
    return c;
}

} // namespace platform::appkit::detail
