/*
 * Publishes tray items on the session bus and registers them with whichever process owns the
 * watcher name. Constructing an item builds its menu, starts the process-wide watch, serves the
 * item and then enters it in a shared list that the watch callbacks walk. Property reads and
 * method calls arrive through the GDBus vtable and work on the item's current state, which an
 * update replaces before it signals the change. Both the constructor and the watcher's appearance
 * can trigger registration, and a remembered owner name keeps them from doing it twice.
 */
#include "platform/appkit/status_notifier.h"

#include "platform/appkit/detail/session_bus.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <variant>

namespace platform::appkit {

namespace {

constexpr const char *kTarget = "platform::appkit";
constexpr const char *kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char *kWatcherPath = "/StatusNotifierWatcher";
constexpr const char *kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char *kItemPath = "/StatusNotifierItem";
// The menu is served at this path and the Menu property names it, so the two must stay the same.
constexpr const char *kMenuPath = "/MenuBar";

// GDBus admits just what is declared here: a new property also needs a branch in item_property
// that returns the declared type, and a new method ends up in item_call.
constexpr const char *kItemXml = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

// The result belongs to the cached node, so callers free nothing. The cache is keyed by the name
// alone: one name must go with one XML text.
GDBusInterfaceInfo *interface_info(const char *xml, const char *name) {
    static std::map<std::string, GDBusNodeInfo *> nodes; // parsed once, kept for the process
    GDBusNodeInfo *&node = nodes[name];
    if (!node)
        node = g_dbus_node_info_new_for_xml(xml, nullptr);
    return g_dbus_node_info_lookup_interface(node, name);
}

// a(iiay) of one image; empty without pixels.
GVariant *pixmaps(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t> &argb) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    if (!argb.empty()) {
        // The pixels are copied into the variant, so the vector may change afterwards. A 2 x 1
        // image becomes the single entry (2, 1, 8 bytes).
        GVariant *bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
        g_variant_builder_add(&b, "(ii@ay)", gint32(width), gint32(height), bytes);
    }
    return g_variant_builder_end(&b);
}

// Where our own symbols are registered as a hicolor theme (render.cpp), so
// that a host in another process finds them by name too.
std::string symbols_theme_path() {
    return (std::filesystem::path(g_get_user_cache_dir()) / "zox" / "symbols").string();
}

// Holds raw pointers and owns none of the items: the constructor adds one once it is served, and
// the destructor erases it.
struct Watch {
    bool started = false;
    std::string owner; // the watcher's unique name; empty while none runs
    std::vector<TrayItem::Impl *> items;
};

// Never destroyed: items kept in other statics leave it at exit.
Watch &watch() {
    static Watch &w = *new Watch;
    return w;
}

void register_with_watcher(TrayItem::Impl &m);

} // namespace

// Its address is the user data of the exported object and the entry in the watch's list, so it
// must not move while served.
struct TrayItem::Impl {
    TrayItemState state;
    TrayItemHooks hooks;
    // The state's pixels in bus order, converted when the icon changes rather than at each
    // property read.
    std::vector<std::uint8_t> argb;
    std::unique_ptr<DbusMenu> menu;
    GDBusConnection *conn = nullptr;
    guint item_id = 0;
    std::string name;
    // The unique name of the watcher it registered with.
    std::string registered_with;

    // With no destination given, the signal goes to every listener. Without a connection nobody
    // would take over the floating args, so they are sunk and released here.
    void emit(const char *path, const char *interface, const char *signal, GVariant *args = nullptr) const {
        if (conn)
            g_dbus_connection_emit_signal(conn, nullptr, path, interface, signal, args, nullptr);
        else if (args)
            g_variant_unref(g_variant_ref_sink(args));
    }
};

namespace {

using Impl = TrayItem::Impl;

// Gets no item pointer, as the item may be gone when the reply comes. After a refusal
// registered_with stays set, so the same watcher is not asked again.
void registered(GObject *source, GAsyncResult *result, gpointer) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error)
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
                   std::string("the status notifier watcher refused an item: ") + error->message);
}

void register_with_watcher(Impl &m) {
    // If the watcher restarts and its unique name goes from :1.20 to :1.45, the stored :1.20 no
    // longer matches and the item registers again.
    const Watch &w = watch();
    if (!m.conn || w.owner.empty() || m.registered_with == w.owner)
        return;
    // Noted before the reply, so a second request in the meantime finds the names equal and sends
    // nothing.
    m.registered_with = w.owner;
    // Addressed to the unique name, so the call cannot land at a successor that has since taken
    // the well-known name.
    g_dbus_connection_call(m.conn, w.owner.c_str(), kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m.name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           registered, nullptr);
}

void watcher_appeared(GDBusConnection *, const gchar *, const gchar *owner, gpointer) {
    zox_process::ffi_guard::contain([&] {
        Watch &w = watch();
        w.owner = owner ? owner : "";
        // Walks a copy, so the loop stays valid if the list changes meanwhile.
        for (Impl *m : std::vector(w.items))
            register_with_watcher(*m);
    });
}

// With the owner empty, register_with_watcher does nothing; items made in the meantime wait in the
// list for the next watcher.
void watcher_vanished(GDBusConnection *, const gchar *, gpointer) {
    Watch &w = watch();
    w.owner.clear();
    // Whichever watcher comes next, even on the same connection, is told anew.
    for (Impl *m : w.items)
        m->registered_with.clear();
}

// Without a bus, started stays false and the next call tries again. The call that first finds a
// bus may block for up to two seconds on the owner query.
void start_watch() {
    Watch &w = watch();
    if (w.started)
        return;
    GDBusConnection *bus = detail::session_bus();
    if (!bus)
        return;
    w.started = true;
    // Asked once now, so that the first answer is right before the watch reports.
    if (g_autoptr(GVariant) r = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
            g_variant_new("(s)", kWatcher), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
            nullptr)) {
        // Without an owner the bus answers with an error, r is null and the owner stays empty. The
        // string is borrowed from r, so it is copied while r lives.
        const gchar *owner = nullptr;
        g_variant_get(r, "(&s)", &owner);
        w.owner = owner;
    }
    // The watch also reports the state it finds at the start. For the owner found above that
    // repeats the same name, and registered items skip it.
    g_bus_watch_name_on_connection(bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE, watcher_appeared,
                                   watcher_vanished, nullptr, nullptr);
}

GVariant *item_property(const Impl &m, std::string_view name) {
    const TrayItemState &s = m.state;
    if (name == "Category")
        return g_variant_new_string("ApplicationStatus");
    if (name == "Id")
        return g_variant_new_string(s.id.c_str());
    if (name == "Title")
        return g_variant_new_string(s.title.c_str());
    if (name == "Status")
        return g_variant_new_string("Active");
    if (name == "WindowId")
        return g_variant_new_int32(0);
    if (name == "IconThemePath")
        return g_variant_new_string(symbols_theme_path().c_str());
    if (name == "IconName")
        return g_variant_new_string(s.icon_name.c_str());
    if (name == "IconPixmap")
        return pixmaps(s.width, s.height, m.argb);
    // The reply must have the declared type, so a missing image is an empty array, not a missing
    // value.
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return pixmaps(0, 0, {});
    if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName")
        return g_variant_new_string("");
    // The fields are icon name, icon pixmaps, title and description; the text goes in as the
    // title.
    if (name == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", pixmaps(0, 0, {}), s.tooltip.c_str(), "");
    if (name == "ItemIsMenu")
        return g_variant_new_boolean(s.is_menu);
    if (name == "Menu")
        return g_variant_new_object_path(kMenuPath);
    return nullptr;
}

GVariant *get_item_property(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                            const gchar *property, GError **error, gpointer data) {
    GVariant *v = zox_process::ffi_guard::contain(static_cast<GVariant *>(nullptr), [&] {
        return item_property(*static_cast<Impl *>(data), property);
    });
    // GDBus expects a null result to come with an error set, so a null of whatever cause gets one.
    if (!v)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return v;
}

void item_call(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method,
               GVariant *, GDBusMethodInvocation *invocation, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        Impl &m = *static_cast<Impl *>(data);
        std::string_view name = method;
        // Copied out of the item, because the hook may destroy it and m.hooks with it while still
        // running. After the hook starts, m is not touched.
        std::function<void()> hook;
        if (name == "Activate")
            hook = m.hooks.activate;
        else if (name == "ContextMenu")
            hook = m.hooks.context_menu;
        // Answered first: the hook may take the item away.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (hook)
            hook();
    });
}

// There is no setter, as the XML declares each property read-only.
const GDBusInterfaceVTable kItemVTable = {item_call, get_item_property, nullptr, {}};

// The menu's events go to the item's hooks, looked up when they come.
DbusMenuHooks menu_hooks(const TrayItemHooks &hooks) {
    return {hooks.chosen, hooks.menu_opened, hooks.menu_closed};
}

std::vector<std::uint8_t> argb_of(const TrayItemState &s) {
    // A 22 x 22 image must bring exactly 1936 bytes. The product is taken in 64 bits, so large
    // sides do not wrap at 32; a mismatch counts as no image.
    if (s.width == 0 || s.height == 0 || s.rgba.size() != std::uint64_t(s.width) * s.height * 4u)
        return {};
    return argb32_from_rgba(s.rgba);
}

// Served under its own name on its own connection; false leaves it unserved.
bool serve(Impl &m) {
    // Each item uses the same object paths, so two items could not share a connection.
    m.conn = detail::session_bus_connect();
    if (!m.conn)
        return false;
    static unsigned next = 0;
    m.name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++next);
    g_autoptr(GError) error = nullptr;
    // The item and its menu are exported before the name is requested, so whoever sees the name
    // appear finds both answering.
    m.item_id = g_dbus_connection_register_object(m.conn, kItemPath, interface_info(kItemXml, kItemInterface),
                                                  &kItemVTable, &m, nullptr, &error);
    bool menu_served = m.item_id && m.menu->serve(m.conn, kMenuPath);
    g_autoptr(GVariant) reply = nullptr;
    if (menu_served)
        reply = g_dbus_connection_call_sync(
            m.conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", m.name.c_str(), 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // Stays 0 when no reply came, which is not a valid answer. With queueing off, a name held
    // elsewhere gives 3.
    guint32 answer = 0;
    if (reply)
        g_variant_get(reply, "(u)", &answer);
    if (answer == 1) // the primary owner
        return true;
    ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
               "a status item is not served: " + std::string(error ? error->message : "its name is taken"));
    // Whatever was set up so far is left for the caller to undo with unserve.
    return false;
}

// Undoes serve from whatever point it reached. The objects carry a pointer to this Impl, so they
// are unregistered while it still exists.
void unserve(Impl &m) {
    if (!m.conn)
        return;
    m.menu->unserve();
    if (m.item_id)
        g_dbus_connection_unregister_object(m.conn, m.item_id);
    // Closing drops the name: the watcher forgets the item.
    g_dbus_connection_close(m.conn, nullptr, nullptr, nullptr);
    // The asynchronous close holds its own reference, so ours can go at once.
    g_object_unref(m.conn);
    m.conn = nullptr;
    m.name.clear();
}

} // namespace

TrayItem::TrayItem(TrayItemState state, TrayItemHooks hooks) : impl_(std::make_unique<Impl>()) {
    Impl &m = *impl_;
    m.state = std::move(state);
    m.hooks = std::move(hooks);
    m.argb = argb_of(m.state);
    m.menu = std::make_unique<DbusMenu>(m.state.menu, menu_hooks(m.hooks));
    start_watch();
    if (!serve(m)) {
        // The item lives on with its state and an empty bus name, but stays out of the watch's
        // list.
        unserve(m);
        return;
    }
    // A watcher that appears later finds the item through the list; one already known is told by
    // the call below.
    watch().items.push_back(&m);
    register_with_watcher(m);
}

TrayItem::~TrayItem() {
    // Goes first, so that no watcher callback finds an item being taken down.
    std::erase(watch().items, impl_.get());
    unserve(*impl_);
}

void TrayItem::update(TrayItemState state) {
    Impl &m = *impl_;
    // The new state is in place before any signal, because a host reacts to one by reading the
    // property again.
    TrayItemState before = std::exchange(m.state, std::move(state));
    const TrayItemState &now = m.state;
    if (before.title != now.title)
        m.emit(kItemPath, kItemInterface, "NewTitle");
    if (before.icon_name != now.icon_name || before.width != now.width || before.height != now.height ||
        before.rgba != now.rgba) {
        // IconPixmap is answered from argb, so it is rebuilt before NewIcon goes out.
        m.argb = argb_of(now);
        m.emit(kItemPath, kItemInterface, "NewIcon");
    }
    if (before.tooltip != now.tooltip)
        m.emit(kItemPath, kItemInterface, "NewToolTip");
    m.menu->update(now.menu);
}

const TrayItemState &TrayItem::state() const {
    return impl_->state;
}

const std::string &TrayItem::bus_name() const {
    return impl_->name;
}

std::vector<std::uint8_t> argb32_from_rgba(std::span<const std::uint8_t> rgba) {
    // The division drops a trailing partial pixel: 10 bytes in give 8 out.
    std::vector<std::uint8_t> out(rgba.size() / 4 * 4);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Alpha moves from last to first and colours are not multiplied by it: 10 20 30 FF becomes
        // FF 10 20 30.
        out[i] = rgba[i + 3];
        out[i + 1] = rgba[i];
        out[i + 2] = rgba[i + 1];
        out[i + 3] = rgba[i + 2];
    }
    return out;
}

// The first answer comes from the blocking query; later ones follow the watch callbacks and so
// need a running main loop. Without a bus it is false.
bool tray_watcher_present() {
    start_watch();
    return !watch().owner.empty();
}

} // namespace platform::appkit
