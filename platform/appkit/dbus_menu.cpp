/*
 * Serves a tree of menu entries over D-Bus as com.canonical.dbusmenu and turns a host's events
 * into hook calls. The tree is flattened into an array whose indexes are the ids on the bus, and
 * replies are built from that array when a call arrives. An event is checked against the array,
 * then answered, and its hook runs last, since a hook may destroy the menu. An update rebuilds the
 * array, compares it with the former one and signals a new layout or the changed properties. GDBus
 * holds a plain pointer to the state, so unregistering comes before freeing it.
 */
#include "platform/appkit/dbus_menu.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"

#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <variant>

namespace platform::appkit {

namespace {

constexpr const char *kTarget = "platform::appkit";
constexpr const char *kMenuInterface = "com.canonical.dbusmenu";

// GDBus checks the arguments of a call against these signatures before it reaches menu_call, which
// is why the handlers unpack them without testing types. A signature changed here must change in
// the matching g_variant_get and g_variant_new formats too. The interface name must equal
// kMenuInterface, by which serve looks it up.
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

// One menu entry as dbusmenu numbers it: the root is 0, the rest in
// pre-order, so an id is the node's index.
struct Node {
    TrayMenuEntry::Kind kind = TrayMenuEntry::Kind::Submenu;
    bool root = false;
    std::string title;
    bool enabled = true;
    std::optional<bool> checked;
    std::uint64_t action = 0;
    // Ids of the direct children, in menu order.
    std::vector<std::int32_t> children;
};

// Appends the entries under a parent that is already in the array, each submenu's children right
// after it. The entries Open, Sub with A and B, Quit get the ids 1, 2, 3, 4, 5: the root's
// children are 1, 2, 5 and those of Sub are 3, 4.
void add_nodes(std::vector<Node> &nodes, std::int32_t parent, const std::vector<TrayMenuEntry> &entries) {
    for (const TrayMenuEntry &e : entries) {
        auto id = std::int32_t(nodes.size());
        nodes.push_back(Node{e.kind, false, e.title, e.enabled, e.checked, e.action, {}});
        // The parent is reached by index each time, as push_back may move the nodes and leave a
        // reference dangling.
        nodes[std::size_t(parent)].children.push_back(id);
        // Children of an entry that is not a submenu are dropped and get no ids.
        if (e.kind == TrayMenuEntry::Kind::Submenu)
            add_nodes(nodes, id, e.children);
    }
}

std::vector<Node> flatten(const std::vector<TrayMenuEntry> &menu) {
    // The default node is already a submenu, so the root only needs its mark.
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

// The one source of an entry's properties, for replies and for the comparison in announce_menu.
// The action is not among them, so it never goes over the bus.
Props props_of(const Node &n) {
    Props p;
    if (n.root) {
        p["children-display"] = std::string("submenu");
        return p;
    }
    // A separator carries its type alone; its title, enabled state and check mark are ignored.
    if (n.kind == TrayMenuEntry::Kind::Separator) {
        p["type"] = std::string("separator");
        return p;
    }
    p["label"] = label_of(n.title);
    p["enabled"] = n.enabled;
    p["visible"] = true;
    if (n.kind == TrayMenuEntry::Kind::Submenu)
        p["children-display"] = std::string("submenu");
    // Both keys come and go together: an entry without a check mark has neither, one that is
    // unchecked has a toggle-state of 0.
    if (n.checked) {
        p["toggle-type"] = std::string("checkmark");
        p["toggle-state"] = std::int32_t(*n.checked ? 1 : 0);
    }
    return p;
}

// The result is a floating reference, which the container it is put into takes over.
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
    // The "&s" format lends a pointer into the variant, so each name is copied before the variant
    // is released.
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

} // namespace

// The state GDBus gets as user data. It lives on the heap, so its address stays the same while the
// menu is served. The nodes are derived from the menu and must be rebuilt whenever it changes.
struct DbusMenu::Impl {
    std::vector<TrayMenuEntry> menu;
    DbusMenuHooks hooks;
    std::vector<Node> nodes;
    std::uint32_t revision = 1;
    bool open = false;
    // Null unless registration succeeded, which emit relies on.
    GDBusConnection *conn = nullptr;
    std::string path;
    guint id = 0;
    // Expires with the menu.
    std::shared_ptr<int> life = std::make_shared<int>();

    // Takes over the floating arguments on both paths. With no connection they are sunk and
    // released, so callers may announce changes whether or not the menu is served.
    void emit(const char *signal, GVariant *args) const {
        if (conn)
            g_dbus_connection_emit_signal(conn, nullptr, path.c_str(), kMenuInterface, signal, args, nullptr);
        else
            g_variant_unref(g_variant_ref_sink(args));
    }
    // A host may announce one opening twice, by AboutToShow on the root and by an "opened" event.
    // The flag lets the first through and drops the other until closed() clears it.
    void opened() {
        if (std::exchange(open, true))
            return;
        // The hook is copied because it may destroy the menu, and with it the stored function
        // while that is still running. For the same reason nothing touches a member after the
        // call.
        if (auto hook = hooks.opened)
            hook();
    }
    void closed() {
        if (!std::exchange(open, false))
            return;
        if (auto hook = hooks.closed)
            hook();
    }
};

namespace {

using Impl = DbusMenu::Impl;

// The test for negative ids comes first, as the cast would turn them into huge indexes. Callers
// must pass this check before they index the nodes.
bool known(const Impl &m, std::int32_t id) {
    return id >= 0 && std::size_t(id) < m.nodes.size();
}

// Builds an entry and its descendants recursively; the id must be known. A depth of 0 gives the
// entry with no children, 1 adds its children with empty lists of their own, and a negative depth
// stays at -1 down the whole tree.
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

// Answers the call, which uses up the invocation; the handler must return at once and not answer
// again.
void unknown_id(GDBusMethodInvocation *invocation, std::int32_t id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu item %d", int(id));
}

// GDBus calls this for each method call on the served object. Every branch answers the invocation
// once, and a branch that runs a hook does so as its last step, because the menu may be gone
// afterwards.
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
            // The elements have a fixed size, so the array is read in place; the pointer is valid
            // only as long as `ids`.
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
            // A property the entry doesn't have is an error too, such as toggle-state on an entry
            // without a check mark.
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
            // The answer goes out before the hook, so a slow hook doesn't keep the host waiting.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (then)
                then();
        } else if (name == "EventGroup") {
            g_autoptr(GVariantIter) events = nullptr;
            g_variant_get(params, "(a(isvu))", &events);
            // All events are resolved against the same nodes before the first hook runs, so a hook
            // that updates the menu can't change what the later ids mean.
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
                // The root is only noted here and opened after the answer, once however often 0 is
                // listed.
                root = root || id == 0;
            }
            // The first list stays empty: no entry needs a new fetch.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &none, &errors));
            if (root)
                m.opened();
        } else {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                                  "no method %s", method);
        }
    });
}

// The values are the same for every menu, so the user data is not used. A null result must come
// with the error set.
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

// There is no setter, as the interface declares its properties as read-only.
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

// Expects the new nodes to be in place already. The revision rises only with a new shape, and
// before the signal that carries it; 0 names the root, so hosts fetch the whole tree.
void announce_menu(Impl &m, const std::vector<Node> &before) {
    if (!same_shape(before, m.nodes)) {
        ++m.revision;
        m.emit("LayoutUpdated", g_variant_new("(ui)", m.revision, 0));
        return;
    }
    GVariantBuilder updated, removed;
    g_variant_builder_init(&updated, G_VARIANT_TYPE("a(ia{sv})"));
    g_variant_builder_init(&removed, G_VARIANT_TYPE("a(ias)"));
    bool any = false;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        Props now = props_of(m.nodes[i]), was = props_of(before[i]);
        Props changed;
        // Unchecking an entry yields toggle-state alone here; taking its check mark away puts
        // toggle-type and toggle-state into `gone`.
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
    // Nothing visible may have changed, for instance when only an action number differs. The
    // arguments are built regardless, which also uses up both builders, and are then released
    // unsent.
    if (any)
        m.emit("ItemsPropertiesUpdated", args);
    else
        g_variant_unref(g_variant_ref_sink(args));
}

} // namespace

DbusMenu::DbusMenu(std::vector<TrayMenuEntry> menu, DbusMenuHooks hooks) : impl_(std::make_unique<Impl>()) {
    impl_->menu = std::move(menu);
    impl_->hooks = std::move(hooks);
    impl_->nodes = flatten(impl_->menu);
}

// Must come before the state is freed, as the registration points at it.
DbusMenu::~DbusMenu() {
    unserve();
}

bool DbusMenu::serve(GDBusConnection *conn, const char *path) {
    Impl &m = *impl_;
    // Drops an earlier registration first, so a failed call leaves the menu unserved even if it
    // was served before.
    unserve();
    // Parsed once, shared by all menus and never freed.
    static GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
    g_autoptr(GError) error = nullptr;
    m.id =
        g_dbus_connection_register_object(conn, path, g_dbus_node_info_lookup_interface(node, kMenuInterface),
                                          &kMenuVTable, &m, nullptr, &error);
    if (!m.id) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, kTarget,
                   std::string("a menu is not served: ") + (error ? error->message : path));
        return false;
    }
    m.conn = conn;
    m.path = path;
    return true;
}

void DbusMenu::unserve() {
    Impl &m = *impl_;
    if (m.conn && m.id)
        g_dbus_connection_unregister_object(m.conn, m.id);
    m.conn = nullptr;
    m.id = 0;
    m.path.clear();
    // Cleared without calling the closed hook; the first opening after a new serve counts again.
    m.open = false;
}

bool DbusMenu::served() const {
    return impl_->id != 0;
}

void DbusMenu::update(std::vector<TrayMenuEntry> menu) {
    Impl &m = *impl_;
    // An equal menu sends no signal and keeps the revision.
    if (menu == m.menu)
        return;
    m.menu = std::move(menu);
    // The new nodes are in place before the announcement, so it compares them with the old ones.
    // An unserved menu goes through the same steps and just sends nothing.
    std::vector<Node> old = std::exchange(m.nodes, flatten(m.menu));
    announce_menu(m, old);
}

const std::vector<TrayMenuEntry> &DbusMenu::menu() const {
    return impl_->menu;
}

} // namespace platform::appkit
