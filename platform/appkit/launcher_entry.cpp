/*
 * Publishes the application's badge, progress and dock menu on the session bus and answers docks
 * that ask later. Both setters end in send, which drops unchanged values, serves the object on
 * first need, records what it sends and emits Update. query answers from that same record, so a
 * dock that starts late sees what the last signal said. The record, the menu and the chosen hook
 * live in one process-wide Exported.
 */
#include "platform/appkit/launcher_entry.h"

#include "platform/appkit/detail/session_bus.h"

#include "zox_process/ffi_guard/contain.h"

#include <gio/gio.h>

#include <memory>

namespace platform::appkit {
namespace {

constexpr const char *kInterface = "com.canonical.Unity.LauncherEntry";
constexpr const char *kPath = "/dev/quorvale/zox/LauncherEntry";
constexpr const char *kQuicklistPath = "/dev/quorvale/zox/Quicklist";

constexpr const char *kXml = R"xml(<node>
 <interface name="com.canonical.Unity.LauncherEntry">
  <method name="Query">
   <arg name="app_uri" type="s" direction="out"/><arg name="properties" type="a{sv}" direction="out"/>
  </method>
  <signal name="Update"><arg name="app_uri" type="s"/><arg name="properties" type="a{sv}"/></signal>
 </interface>
</node>)xml";

struct Exported {
    GDBusConnection *bus = nullptr; // the one it is served on
    guint id = 0;
    // Starts as a default entry, so setting one with nothing shown sends no signal and doesn't
    // even register the object.
    LauncherEntry sent;
    std::string quicklist_sent; // the quicklist's path docks were told of
    // Served on `bus` while the entry names it.
    std::unique_ptr<DbusMenu> quicklist;
    std::function<void(std::uint64_t)> chosen;
};

Exported &exported() {
    static Exported e;
    return e;
}

std::string app_uri() {
    return "application://" + app_desktop_id();
}

// The quicklist is named whenever there is one, and once more as empty
// after it went, so that a dock drops its menu.
GVariant *properties(const LauncherEntry &e, const std::string &quicklist, bool clear_quicklist = false) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&b, "{sv}", "count", g_variant_new_int64(e.count));
    g_variant_builder_add(&b, "{sv}", "count-visible", g_variant_new_boolean(e.count_visible));
    g_variant_builder_add(&b, "{sv}", "progress", g_variant_new_double(e.progress));
    g_variant_builder_add(&b, "{sv}", "progress-visible", g_variant_new_boolean(e.progress_visible));
    // A string, as the docks that read it (Plank, dash-to-dock) expect.
    if (!quicklist.empty() || clear_quicklist)
        g_variant_builder_add(&b, "{sv}", "quicklist", g_variant_new_string(quicklist.c_str()));
    return g_variant_builder_end(&b);
}

void query(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method, GVariant *,
           GDBusMethodInvocation *invocation, gpointer) {
    zox_process::ffi_guard::contain([&] {
        // Each path answers the invocation once; an unknown method gets an error, so its caller
        // isn't left waiting for a reply.
        if (std::string_view(method) != "Query")
            return g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                         G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(s@a{sv})", app_uri().c_str(),
                                      properties(exported().sent, exported().quicklist_sent)));
    });
}

const GDBusInterfaceVTable kVTable = {query, nullptr, nullptr, {}};

// Served on the shared connection for the rest of the process.
GDBusConnection *served() {
    Exported &e = exported();
    GDBusConnection *bus = detail::session_bus();
    // No bus and a bus already served both return here. The object is registered once per
    // connection, as a path takes an interface only once.
    if (!bus || e.bus == bus)
        return bus;
    // Parsed once and kept, since the interface looked up below is a pointer into this node.
    static GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    e.id = g_dbus_connection_register_object(bus, kPath, g_dbus_node_info_lookup_interface(node, kInterface),
                                             &kVTable, nullptr, nullptr, nullptr);
    e.bus = bus;
    return bus;
}

} // namespace

std::string app_desktop_id() {
    GApplication *app = g_application_get_default();
    const gchar *id = app ? g_application_get_application_id(app) : nullptr;
    // Without an application or an id this is empty rather than a bare ".desktop";
    // launcher_entry_available tests for that.
    return id ? std::string(id) + ".desktop" : std::string();
}

bool launcher_entry_available() {
    return detail::session_bus() && !app_desktop_id().empty();
}

namespace {

// Sends the entry and the quicklist's path when either differs from what was sent.
void send(const LauncherEntry &entry, const std::string &quicklist) {
    Exported &e = exported();
    if ((entry == e.sent && quicklist == e.quicklist_sent) || !launcher_entry_available())
        return;
    GDBusConnection *bus = served();
    // Must be worked out before quicklist_sent is overwritten. After a menu was served, an empty
    // path gives true and Update carries an empty quicklist once; on the next send quicklist_sent
    // is empty too, so the key is left out.
    bool clear = !e.quicklist_sent.empty() && quicklist.empty();
    e.sent = entry;
    e.quicklist_sent = quicklist;
    // The null destination broadcasts the signal to every listener on the bus.
    g_dbus_connection_emit_signal(
        bus, nullptr, kPath, kInterface, "Update",
        g_variant_new("(s@a{sv})", app_uri().c_str(), properties(entry, quicklist, clear)), nullptr);
}

} // namespace

void launcher_entry_set(const LauncherEntry &entry) {
    send(entry, exported().quicklist_sent);
}

void launcher_entry_set_quicklist(std::vector<TrayMenuEntry> menu,
                                  std::function<void(std::uint64_t)> chosen) {
    Exported &e = exported();
    // Stored ahead of both branches, so a new hook takes effect even when the menu object is kept
    // and only updated.
    e.chosen = std::move(chosen);
    if (menu.empty() || !launcher_entry_available()) {
        e.quicklist.reset();
        return send(e.sent, "");
    }
    GDBusConnection *bus = served();
    if (e.quicklist) {
        // Updating in place keeps the path docks already know, so the send at the end finds no
        // difference and emits nothing.
        e.quicklist->update(std::move(menu));
    } else {
        // Looked up when chosen: the hook may be replaced while the menu stays.
        DbusMenuHooks hooks;
        hooks.chosen = [](std::uint64_t action) {
            // Works on a copy, so a hook that sets a new quicklist doesn't destroy the function
            // that is running.
            if (auto hook = exported().chosen)
                hook(action);
        };
        e.quicklist = std::make_unique<DbusMenu>(std::move(menu), std::move(hooks));
        // A menu that can't be served is dropped again, and the empty path sent below keeps docks
        // from being pointed at it.
        if (!e.quicklist->serve(bus, kQuicklistPath))
            e.quicklist.reset();
    }
    send(e.sent, e.quicklist ? kQuicklistPath : "");
}

const std::string &launcher_quicklist_path() {
    return exported().quicklist_sent;
}

} // namespace platform::appkit
