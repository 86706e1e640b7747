// The colour scheme read from a desktop portal on a private session bus.
#include "platform/appkit/appearance.h"
#include "platform/appkit/testing/gui_test.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform::appkit {
namespace {

// State behind the fake settings service. Each Read is answered with scheme, which stays at its
// initial 1 here because later changes are only announced by signal. on_call receives a pointer to
// this object, so it has to outlive the registration on connection.
struct FakePortal {
    guint32 scheme = 1;
    GDBusConnection *connection = nullptr;
};

const char *kXml = R"(<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>)";

// Runs only while the main context is iterated, since GDBus dispatches registered methods there.
// The arguments of Read are ignored: whatever namespace and key are asked for, the reply is the
// scheme.
void on_call(GDBusConnection *, const char *, const char *, const char *, const char *method, GVariant *,
             GDBusMethodInvocation *invocation, gpointer data) {
    auto *portal = static_cast<FakePortal *>(data);
    if (std::string_view(method) != "Read") {
        // Every invocation needs exactly one reply, so the error is the whole answer and the
        // function must return before the value is sent.
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "no");
        return;
    }
    // The older portals wrap the value twice.
    GVariant *inner = g_variant_new_variant(g_variant_new_uint32(portal->scheme));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", inner));
}

TEST(PortalTest, TheColourSchemeIsReadAndFollowed) {
    testing::start_gui();
    GTestDBus *bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);

    FakePortal portal;
    GError *error = nullptr;
    // The fake gets a connection of its own on the test bus. The message bus flag makes GDBus
    // register it with the daemon, without which it could own no name.
    portal.connection = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_TRUE(portal.connection) << (error ? error->message : "");
    GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so whoever sees the name appear finds
    // an object that answers.
    g_dbus_connection_register_object(portal.connection, "/org/freedesktop/portal/desktop",
                                      info->interfaces[0], &vtable, &portal, nullptr, nullptr);
    bool owned = false;
    g_bus_own_name_on_connection(
        portal.connection, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection *, const char *, gpointer d) { *static_cast<bool *>(d) = true; }, nullptr, &owned,
        nullptr);
    // Polls the default main context in 1 ms steps for at most 3,000,000 microseconds, which is 3
    // seconds. It returns silently on a timeout, so the assertion after each call is what reports
    // the failure.
    auto spin = [](auto done) {
        gint64 until = g_get_monotonic_time() + 3'000'000;
        while (!done() && g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
    };
    spin([&] { return owned; });
    ASSERT_TRUE(owned);

    std::vector<std::optional<bool>> heard;
    watch_portal([&](std::optional<bool> dark) { heard.push_back(dark); });
    spin([&] { return heard.size() == 1; });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], true);

    // Broadcasts the signal, as the null destination addresses no single peer. The value is boxed
    // once here, unlike in the reply to Read.
    auto change = [&](guint32 scheme, const char *key) {
        g_dbus_connection_emit_signal(
            portal.connection, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
            "SettingChanged",
            g_variant_new("(ssv)", "org.freedesktop.appearance", key, g_variant_new_uint32(scheme)), nullptr);
    };
    // Sent ahead of the real change, so if it were passed on it would land in heard[1] first.
    change(5, "accent-color"); // another key: not ours
    change(2, "color-scheme");
    spin([&] { return heard.size() == 2; });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], false);
    // Scheme 0 states no preference. It has to be reported as an empty optional, distinct from the
    // false that 2 gives.
    change(0, "color-scheme");
    spin([&] { return heard.size() == 3; });
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], std::nullopt);

    g_dbus_node_info_unref(info);
    g_object_unref(portal.connection);
    // The watcher keeps the shared session connection for the process's life,
    // so the daemon is stopped and the bus object kept (its teardown would
    // wait for that connection to go).
    g_test_dbus_stop(bus);
}

} // namespace
} // namespace platform::appkit
