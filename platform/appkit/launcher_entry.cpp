#include "platform/appkit/launcher_entry.h"

#include "platform/appkit/detail/session_bus.h"

#include "zox_process/ffi_guard/contain.h"

#include <gio/gio.h>

namespace platform::appkit {
namespace {

constexpr const char *kInterface = "com.canonical.Unity.LauncherEntry";
constexpr const char *kPath = "/dev/quorvale/zox/LauncherEntry";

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
    LauncherEntry sent;
};

Exported &exported() {
    static Exported e;
    return e;
}

std::string app_uri() {
    return "application://" + app_desktop_id();
}

GVariant *properties(const LauncherEntry &e) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&b, "{sv}", "count", g_variant_new_int64(e.count));
    g_variant_builder_add(&b, "{sv}", "count-visible", g_variant_new_boolean(e.count_visible));
    g_variant_builder_add(&b, "{sv}", "progress", g_variant_new_double(e.progress));
    g_variant_builder_add(&b, "{sv}", "progress-visible", g_variant_new_boolean(e.progress_visible));
    return g_variant_builder_end(&b);
}

void query(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method, GVariant *,
           GDBusMethodInvocation *invocation, gpointer) {
    zox_process::ffi_guard::contain([&] {
        if (std::string_view(method) != "Query")
            return g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                         G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(s@a{sv})", app_uri().c_str(), properties(exported().sent)));
    });
}

const GDBusInterfaceVTable kVTable = {query, nullptr, nullptr, {}};

// Served on the shared connection for the rest of the process.
GDBusConnection *served() {
    Exported &e = exported();
    GDBusConnection *bus = detail::session_bus();
    if (!bus || e.bus == bus)
        return bus;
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
    return id ? std::string(id) + ".desktop" : std::string();
}

bool launcher_entry_available() {
    return detail::session_bus() && !app_desktop_id().empty();
}

void launcher_entry_set(const LauncherEntry &entry) {
    Exported &e = exported();
    if (entry == e.sent || !launcher_entry_available())
        return;
    GDBusConnection *bus = served();
    e.sent = entry;
    g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "Update",
                                  g_variant_new("(s@a{sv})", app_uri().c_str(), properties(entry)), nullptr);
}

} // namespace platform::appkit
