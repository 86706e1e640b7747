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
constexpr const char *kMenuInterface = "com.canonical.dbusmenu";
constexpr const char *kMenuPath = "/MenuBar";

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

constexpr const char *kMenuXml = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/>
   <arg name="propertyNames" type="as" direction="in"/>
   <arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/>
   <arg name="properties" type="a(ia{sv})" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/>
   <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Event">
   <arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/>
   <arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg name="ids" type="ai" direction="in"/>
   <arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/>
  </signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
  <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
 </interface>
</node>)xml";

GDBusInterfaceInfo *interface_info(const char *xml, const char *name) {
    static std::map<std::string, GDBusNodeInfo *> nodes; // parsed once, kept for the process
    GDBusNodeInfo *&node = nodes[name];
    if (!node)
        node = g_dbus_node_info_new_for_xml(xml, nullptr);
    return g_dbus_node_info_lookup_interface(node, name);
}

// One menu entry as dbusmenu numbers it: the root is 0, the rest in
// pre-order, so an id is the node's index.
struct Node {
    TrayMenuEntry::Kind kind = TrayMenuEntry::Kind::Submenu;
    bool root = false;
    std::string title;
    bool enabled = true;
    std::optional<bool> checked;
    std::uint64_t action = 0;
    std::vector<std::int32_t> children;
};

void add_nodes(std::vector<Node> &nodes, std::int32_t parent, const std::vector<TrayMenuEntry> &entries) {
    for (const TrayMenuEntry &e : entries) {
        auto id = std::int32_t(nodes.size());
        nodes.push_back(Node{e.kind, false, e.title, e.enabled, e.checked, e.action, {}});
        nodes[std::size_t(parent)].children.push_back(id);
        if (e.kind == TrayMenuEntry::Kind::Submenu)
            add_nodes(nodes, id, e.children);
    }
}

std::vector<Node> flatten(const std::vector<TrayMenuEntry> &menu) {
    std::vector<Node> nodes(1);
    nodes[0].root = true;
    add_nodes(nodes, 0, menu);
    return nodes;
}

// dbusmenu labels mark mnemonics with '_': a literal one is doubled.
std::string label_of(std::string_view title) {
    std::string out;
    for (char c : title) {
        out += c;
        if (c == '_')
            out += '_';
    }
    return out;
}

using Prop = std::variant<std::string, bool, std::int32_t>;
using Props = std::map<std::string, Prop>;

Props props_of(const Node &n) {
    Props p;
    if (n.root) {
        p["children-display"] = std::string("submenu");
        return p;
    }
    if (n.kind == TrayMenuEntry::Kind::Separator) {
        p["type"] = std::string("separator");
        return p;
    }
    p["label"] = label_of(n.title);
    p["enabled"] = n.enabled;
    p["visible"] = true;
    if (n.kind == TrayMenuEntry::Kind::Submenu)
        p["children-display"] = std::string("submenu");
    if (n.checked) {
        p["toggle-type"] = std::string("checkmark");
        p["toggle-state"] = std::int32_t(*n.checked ? 1 : 0);
    }
    return p;
}

GVariant *variant_of(const Prop &p) {
    if (auto *s = std::get_if<std::string>(&p))
        return g_variant_new_string(s->c_str());
    if (auto *b = std::get_if<bool>(&p))
        return g_variant_new_boolean(*b);
    return g_variant_new_int32(std::get<std::int32_t>(p));
}

using Names = std::vector<std::string>;

Names names_of(GVariant *strv) {
    Names out;
    GVariantIter it;
    g_variant_iter_init(&it, strv);
    const gchar *s = nullptr;
    while (g_variant_iter_next(&it, "&s", &s))
        out.emplace_back(s);
    return out;
}

// a{sv}; every property when no names are asked.
GVariant *vardict(const Props &props, const Names &names) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
    for (const auto &[key, value] : props)
        if (names.empty() || std::find(names.begin(), names.end(), key) != names.end())
            g_variant_builder_add(&b, "{sv}", key.c_str(), variant_of(value));
    return g_variant_builder_end(&b);
}

// a(iiay) of one image; empty without pixels.
GVariant *pixmaps(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t> &argb) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    if (!argb.empty()) {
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

struct TrayItem::Impl {
    TrayItemState state;
    TrayItemHooks hooks;
    std::vector<std::uint8_t> argb;
    std::vector<Node> nodes;
    std::uint32_t revision = 1;
    bool menu_open = false;
    GDBusConnection *conn = nullptr;
    guint item_id = 0;
    guint menu_id = 0;
    std::string name;
    // The unique name of the watcher it registered with.
    std::string registered_with;
    // Expires with the item.
    std::shared_ptr<int> life = std::make_shared<int>();

    void emit(const char *path, const char *interface, const char *signal, GVariant *args = nullptr) const {
        if (conn)
            g_dbus_connection_emit_signal(conn, nullptr, path, interface, signal, args, nullptr);
        else if (args)
            g_variant_unref(g_variant_ref_sink(args));
    }

    void opened() {
        if (std::exchange(menu_open, true))
            return;
        if (auto hook = hooks.menu_opened)
            hook();
    }
    void closed() {
        if (!std::exchange(menu_open, false))
            return;
        if (auto hook = hooks.menu_closed)
            hook();
    }
};

namespace {

using Impl = TrayItem::Impl;

void registered(GObject *source, GAsyncResult *result, gpointer) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) r = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error)
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
                   std::string("the status notifier watcher refused an item: ") + error->message);
}

void register_with_watcher(Impl &m) {
    const Watch &w = watch();
    if (!m.conn || w.owner.empty() || m.registered_with == w.owner)
        return;
    m.registered_with = w.owner;
    g_dbus_connection_call(m.conn, w.owner.c_str(), kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m.name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           registered, nullptr);
}

void watcher_appeared(GDBusConnection *, const gchar *, const gchar *owner, gpointer) {
    zox_process::ffi_guard::contain([&] {
        Watch &w = watch();
        w.owner = owner ? owner : "";
        for (Impl *m : std::vector(w.items))
            register_with_watcher(*m);
    });
}

void watcher_vanished(GDBusConnection *, const gchar *, gpointer) {
    Watch &w = watch();
    w.owner.clear();
    // Whichever watcher comes next, even on the same connection, is told anew.
    for (Impl *m : w.items)
        m->registered_with.clear();
}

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
        const gchar *owner = nullptr;
        g_variant_get(r, "(&s)", &owner);
        w.owner = owner;
    }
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
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return pixmaps(0, 0, {});
    if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName")
        return g_variant_new_string("");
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
    if (!v)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return v;
}

void item_call(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method,
               GVariant *, GDBusMethodInvocation *invocation, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        Impl &m = *static_cast<Impl *>(data);
        std::string_view name = method;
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

const GDBusInterfaceVTable kItemVTable = {item_call, get_item_property, nullptr, {}};

bool known(const Impl &m, std::int32_t id) {
    return id >= 0 && std::size_t(id) < m.nodes.size();
}

GVariant *layout(const Impl &m, std::int32_t id, std::int32_t depth, const Names &names) {
    const Node &n = m.nodes[std::size_t(id)];
    GVariantBuilder kids;
    g_variant_builder_init(&kids, G_VARIANT_TYPE("av"));
    if (depth != 0)
        for (std::int32_t child : n.children)
            g_variant_builder_add(&kids, "v", layout(m, child, depth < 0 ? -1 : depth - 1, names));
    return g_variant_new("(i@a{sv}av)", id, vardict(props_of(n), names), &kids);
}

// What an event does: the id is known, or it is an id error.
bool menu_event(Impl &m, std::int32_t id, std::string_view event, std::function<void()> &then) {
    if (!known(m, id))
        return false;
    const Node &n = m.nodes[std::size_t(id)];
    if (id == 0 && event == "opened")
        then = [&m] { m.opened(); };
    else if (id == 0 && event == "closed")
        then = [&m] { m.closed(); };
    else if (event == "clicked" && n.kind == TrayMenuEntry::Kind::Action && n.enabled && n.action != 0 &&
             m.hooks.chosen)
        then = [hook = m.hooks.chosen, action = n.action] { hook(action); };
    return true;
}

void unknown_id(GDBusMethodInvocation *invocation, std::int32_t id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu item %d", int(id));
}

void menu_call(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method,
               GVariant *params, GDBusMethodInvocation *invocation, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        Impl &m = *static_cast<Impl *>(data);
        std::string_view name = method;
        if (name == "GetLayout") {
            gint32 parent = 0, depth = -1;
            g_autoptr(GVariant) wanted = nullptr;
            g_variant_get(params, "(ii@as)", &parent, &depth, &wanted);
            Names names = names_of(wanted);
            if (!known(m, parent))
                return unknown_id(invocation, parent);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u@(ia{sv}av))", m.revision, layout(m, parent, depth, names)));
        } else if (name == "GetGroupProperties") {
            g_autoptr(GVariant) ids = nullptr;
            g_autoptr(GVariant) wanted = nullptr;
            g_variant_get(params, "(@ai@as)", &ids, &wanted);
            Names names = names_of(wanted);
            gsize count = 0;
            const gint32 *asked =
                static_cast<const gint32 *>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
            std::vector<std::int32_t> list(asked, asked + count);
            if (list.empty()) // none asked: all of them
                for (std::size_t i = 0; i < m.nodes.size(); ++i)
                    list.push_back(std::int32_t(i));
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
            for (std::int32_t id : list)
                if (known(m, id))
                    g_variant_builder_add(&b, "(i@a{sv})", id,
                                          vardict(props_of(m.nodes[std::size_t(id)]), names));
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &b));
        } else if (name == "GetProperty") {
            gint32 id = 0;
            const gchar *prop = nullptr;
            g_variant_get(params, "(i&s)", &id, &prop);
            if (!known(m, id))
                return unknown_id(invocation, id);
            Props p = props_of(m.nodes[std::size_t(id)]);
            auto it = p.find(prop);
            if (it == p.end())
                return g_dbus_method_invocation_return_error(
                    invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", prop);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", variant_of(it->second)));
        } else if (name == "Event") {
            gint32 id = 0;
            const gchar *event = nullptr;
            g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
            std::function<void()> then;
            if (!menu_event(m, id, event, then))
                return unknown_id(invocation, id);
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (then)
                then();
        } else if (name == "EventGroup") {
            g_autoptr(GVariantIter) events = nullptr;
            g_variant_get(params, "(a(isvu))", &events);
            std::vector<std::function<void()>> thens;
            GVariantBuilder errors;
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            gint32 id = 0;
            const gchar *event = nullptr;
            while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
                std::function<void()> then;
                if (!menu_event(m, id, event, then))
                    g_variant_builder_add(&errors, "i", id);
                else if (then)
                    thens.push_back(std::move(then));
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
            // Each may take the item away; the rest refer to it.
            std::weak_ptr<int> alive = m.life;
            for (auto &then : thens)
                if (!alive.expired())
                    then();
        } else if (name == "AboutToShow") {
            gint32 id = 0;
            g_variant_get(params, "(i)", &id);
            if (!known(m, id))
                return unknown_id(invocation, id);
            // The layout is always current: nothing to fetch again.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
            if (id == 0)
                m.opened();
        } else if (name == "AboutToShowGroup") {
            g_autoptr(GVariantIter) ids = nullptr;
            g_variant_get(params, "(ai)", &ids);
            GVariantBuilder none, errors;
            g_variant_builder_init(&none, G_VARIANT_TYPE("ai"));
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            bool root = false;
            gint32 id = 0;
            while (g_variant_iter_next(ids, "i", &id)) {
                if (!known(m, id))
                    g_variant_builder_add(&errors, "i", id);
                root = root || id == 0;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &none, &errors));
            if (root)
                m.opened();
        } else {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                                  "no method %s", method);
        }
    });
}

GVariant *get_menu_property(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                            const gchar *property, GError **error, gpointer) {
    std::string_view name = property;
    if (name == "Version")
        return g_variant_new_uint32(3);
    if (name == "TextDirection")
        return g_variant_new_string("ltr");
    if (name == "Status")
        return g_variant_new_string("normal");
    if (name == "IconThemePath")
        return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

const GDBusInterfaceVTable kMenuVTable = {menu_call, get_menu_property, nullptr, {}};

// The same entries in the same places: only their properties may differ.
bool same_shape(const std::vector<Node> &a, const std::vector<Node> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].children != b[i].children)
            return false;
    return true;
}

void announce_menu(Impl &m, const std::vector<Node> &before) {
    if (!same_shape(before, m.nodes)) {
        ++m.revision;
        m.emit(kMenuPath, kMenuInterface, "LayoutUpdated", g_variant_new("(ui)", m.revision, 0));
        return;
    }
    GVariantBuilder updated, removed;
    g_variant_builder_init(&updated, G_VARIANT_TYPE("a(ia{sv})"));
    g_variant_builder_init(&removed, G_VARIANT_TYPE("a(ias)"));
    bool any = false;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        Props now = props_of(m.nodes[i]), was = props_of(before[i]);
        Props changed;
        for (const auto &[key, value] : now)
            if (auto it = was.find(key); it == was.end() || it->second != value)
                changed.insert({key, value});
        Names gone;
        for (const auto &[key, value] : was)
            if (!now.contains(key))
                gone.push_back(key);
        if (!changed.empty()) {
            g_variant_builder_add(&updated, "(i@a{sv})", gint32(i), vardict(changed, {}));
            any = true;
        }
        if (!gone.empty()) {
            GVariantBuilder keys;
            g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
            for (const std::string &k : gone)
                g_variant_builder_add(&keys, "s", k.c_str());
            g_variant_builder_add(&removed, "(ias)", gint32(i), &keys);
            any = true;
        }
    }
    GVariant *args = g_variant_new("(a(ia{sv})a(ias))", &updated, &removed);
    if (any)
        m.emit(kMenuPath, kMenuInterface, "ItemsPropertiesUpdated", args);
    else
        g_variant_unref(g_variant_ref_sink(args));
}

std::vector<std::uint8_t> argb_of(const TrayItemState &s) {
    if (s.width == 0 || s.height == 0 || s.rgba.size() != std::uint64_t(s.width) * s.height * 4u)
        return {};
    return argb32_from_rgba(s.rgba);
}

// Served under its own name on its own connection; false leaves it unserved.
bool serve(Impl &m) {
    m.conn = detail::session_bus_connect();
    if (!m.conn)
        return false;
    static unsigned next = 0;
    m.name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++next);
    g_autoptr(GError) error = nullptr;
    m.item_id = g_dbus_connection_register_object(m.conn, kItemPath, interface_info(kItemXml, kItemInterface),
                                                  &kItemVTable, &m, nullptr, &error);
    if (m.item_id)
        m.menu_id = g_dbus_connection_register_object(
            m.conn, kMenuPath, interface_info(kMenuXml, kMenuInterface), &kMenuVTable, &m, nullptr, &error);
    g_autoptr(GVariant) reply = nullptr;
    if (m.menu_id)
        reply = g_dbus_connection_call_sync(
            m.conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", m.name.c_str(), 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 answer = 0;
    if (reply)
        g_variant_get(reply, "(u)", &answer);
    if (answer == 1) // the primary owner
        return true;
    ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
               "a status item is not served: " + std::string(error ? error->message : "its name is taken"));
    return false;
}

void unserve(Impl &m) {
    if (!m.conn)
        return;
    if (m.menu_id)
        g_dbus_connection_unregister_object(m.conn, m.menu_id);
    if (m.item_id)
        g_dbus_connection_unregister_object(m.conn, m.item_id);
    // Closing drops the name: the watcher forgets the item.
    g_dbus_connection_close(m.conn, nullptr, nullptr, nullptr);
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
    m.nodes = flatten(m.state.menu);
    start_watch();
    if (!serve(m)) {
        unserve(m);
        return;
    }
    watch().items.push_back(&m);
    register_with_watcher(m);
}

TrayItem::~TrayItem() {
    std::erase(watch().items, impl_.get());
    unserve(*impl_);
}

void TrayItem::update(TrayItemState state) {
    Impl &m = *impl_;
    TrayItemState before = std::exchange(m.state, std::move(state));
    const TrayItemState &now = m.state;
    if (before.title != now.title)
        m.emit(kItemPath, kItemInterface, "NewTitle");
    if (before.icon_name != now.icon_name || before.width != now.width || before.height != now.height ||
        before.rgba != now.rgba) {
        m.argb = argb_of(now);
        m.emit(kItemPath, kItemInterface, "NewIcon");
    }
    if (before.tooltip != now.tooltip)
        m.emit(kItemPath, kItemInterface, "NewToolTip");
    if (before.menu != now.menu) {
        std::vector<Node> old = std::exchange(m.nodes, flatten(now.menu));
        announce_menu(m, old);
    }
}

const TrayItemState &TrayItem::state() const {
    return impl_->state;
}

const std::string &TrayItem::bus_name() const {
    return impl_->name;
}

std::vector<std::uint8_t> argb32_from_rgba(std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out(rgba.size() / 4 * 4);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out[i] = rgba[i + 3];
        out[i + 1] = rgba[i];
        out[i + 2] = rgba[i + 1];
        out[i + 3] = rgba[i + 2];
    }
    return out;
}

bool tray_watcher_present() {
    start_watch();
    return !watch().owner.empty();
}

} // namespace platform::appkit
