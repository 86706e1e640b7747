// Status items and the launcher entry on a session bus of the test's own
// (run as zox_toolkit_appkit_status_bus, under dbus-run-session): the test
// plays the desktop, owning the StatusNotifierWatcher, calling the items as a
// tray host does and listening for the launcher entry's updates.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/status_item/status_items.h"

#include "platform/appkit/application.h"

#include <gio/gio.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Cap;
using zox_spec::Event;
using zox_spec::MenuItem;
using zox_spec::Support;
using Clock = std::chrono::steady_clock;

// Owns a reference; the text form for messages.
struct Value {
    GVariant *v = nullptr;
    Value() = default;
    explicit Value(GVariant *taken) : v(taken ? g_variant_ref_sink(taken) : nullptr) {}
    Value(const Value &o) : v(o.v ? g_variant_ref(o.v) : nullptr) {}
    // Taking the argument by value makes the copy first, then the swap; the old variant is
    // released when the parameter is destroyed. Assigning a Value to itself works for the same
    // reason.
    Value &operator=(Value o) {
        std::swap(v, o.v);
        return *this;
    }
    ~Value() {
        if (v)
            g_variant_unref(v);
    }
    // False stands for a call that failed or a key that was not found. Apart from this and text(),
    // the accessors need a variant to be present.
    explicit operator bool() const { return v != nullptr; }
    Value child(std::size_t i) const { return Value(g_variant_get_child_value(v, i)); }
    // Removes one layer of "v" boxing, as D-Bus uses for property values and for the children of a
    // menu layout.
    Value unboxed() const { return Value(g_variant_get_variant(v)); }
    std::string text() const {
        if (!v)
            return "(none)";
        // TRUE prints type annotations where the text alone would be ambiguous, so the expected
        // strings contain forms such as "uint32 1" and "@av []".
        gchar *s = g_variant_print(v, TRUE);
        std::string out(s);
        g_free(s);
        return out;
    }
    std::string str() const { return g_variant_get_string(v, nullptr); }
    bool boolean() const { return g_variant_get_boolean(v); }
    // With no expected type, a value of any type is returned, already out of its box. A missing
    // key gives an empty Value.
    Value lookup(const char *key) const { return Value(g_variant_lookup_value(v, key, nullptr)); }
};

// The desktop side: a connection of its own to the test's session bus.
class Desktop {
public:
    Desktop() {
        gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // A private connection rather than the process-wide shared one, so the desktop has its own
        // unique name on the bus and its calls really travel over it.
        conn_ = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
        // With every filter null, each signal that the bus delivers to this connection is
        // recorded. Tests pick the ones they want by member name.
        subs_.push_back(g_dbus_connection_signal_subscribe(conn_, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this,
                                                           nullptr));
        // The match rule is in place once the bus has answered after it.
        bus_call("GetId", nullptr);
    }
    // The watcher's name is released while the connection is still open, and the subscriptions end
    // before this object goes, since their callbacks hold a pointer to it.
    ~Desktop() {
        drop_watcher();
        for (guint s : subs_)
            g_dbus_connection_signal_unsubscribe(conn_, s);
        g_dbus_connection_close_sync(conn_, nullptr, nullptr);
        g_object_unref(conn_);
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    void own_watcher() {
        // Parsed once and kept, so the watcher can be dropped and owned again within a test
        // without building the description anew.
        static GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.kde.StatusNotifierWatcher'>"
            "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
            "</interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable = {on_register, nullptr, nullptr, {}};
        // The object is exported before the name is requested: an item that reacts to the name's
        // new owner registers at once and must find the method there.
        watcher_id_ = g_dbus_connection_register_object(conn_, "/StatusNotifierWatcher", node->interfaces[0],
                                                        &vtable, this, nullptr, nullptr);
        ASSERT_NE(watcher_id_, 0u);
        // Flag 4 asks the bus not to queue the request, and a reply of 1 means that this
        // connection is now the primary owner. Another watcher on the bus would make this fail
        // instead of leaving the test waiting.
        Value r = bus_call("RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u));
        ASSERT_EQ(r.text(), "(uint32 1,)");
    }
    // Does nothing without a registered watcher, so the destructor can call it whether or not a
    // test has already done so.
    void drop_watcher() {
        if (!watcher_id_)
            return;
        bus_call("ReleaseName", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"));
        g_dbus_connection_unregister_object(conn_, watcher_id_);
        watcher_id_ = 0;
    }

    bool has_owner(const std::string &name) {
        return bus_call("NameHasOwner", g_variant_new("(s)", name.c_str())).child(0).boolean();
    }

    // A call into this process's services: answered only while the loop runs.
    Value call(const std::string &dest, const char *path, const char *iface, const char *method,
               GVariant *args = nullptr) {
        struct Reply {
            bool done = false;
            GVariant *value = nullptr;
        } reply;
        g_dbus_connection_call(
            conn_, dest.c_str(), path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                auto *r = static_cast<Reply *>(data);
                // An error reply or a timeout gives null, hence an empty Value; tests use that to
                // see that a call was refused.
                r->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                r->done = true;
            },
            &reply);
        // The reply is on this stack frame, so the callback must write to it before the function
        // returns. The limit here therefore lies above the 5000 ms timeout of the call itself.
        spin_until([&] { return reply.done; }, 6000);
        return Value(reply.value);
    }
    Value property(const std::string &dest, const char *path, const char *iface, const char *name) {
        Value r =
            call(dest, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", iface, name));
        // Get answers with a tuple holding one boxed value, so both layers are taken off. A failed
        // call is passed on as it is, because an empty Value has no children.
        return r ? r.child(0).unboxed() : r;
    }
    Value item(const std::string &dest, const char *name) {
        return property(dest, "/StatusNotifierItem", "org.kde.StatusNotifierItem", name);
    }
    Value menu(const std::string &dest, const char *method, GVariant *args) {
        return call(dest, "/MenuBar", "com.canonical.dbusmenu", method, args);
    }

    // Service names in the order they registered. Tests clear the list to see who registers with a
    // new watcher.
    std::vector<std::string> registered;
    struct Signal {
        std::string sender, member;
        Value args;
    };
    std::vector<Signal> signals;

    // Returns copies, so a result stays usable while the loop runs and further signals are added
    // to the list.
    std::vector<Signal> named(std::string_view member) const {
        std::vector<Signal> out;
        for (const Signal &s : signals)
            if (s.member == member)
                out.push_back(s);
        return out;
    }

private:
    // Blocking is fine here: the bus daemon is a separate process and answers without this
    // program's main loop. A call to an item served by this process would wait for itself, which
    // is why call() spins instead.
    Value bus_call(const char *method, GVariant *args) {
        return Value(g_dbus_connection_call_sync(conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", method, args, nullptr,
                                                 G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    }
    static void on_register(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                            GVariant *params, GDBusMethodInvocation *invocation, gpointer data) {
        const gchar *service = nullptr;
        // "&s" borrows the string from the parameters; the list then makes its own copy.
        g_variant_get(params, "(&s)", &service);
        static_cast<Desktop *>(data)->registered.emplace_back(service);
        // A null result is sent as an empty reply, which completes the caller's registration.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    static void on_signal(GDBusConnection *, const gchar *sender, const gchar *, const gchar *,
                          const gchar *member, GVariant *params, gpointer data) {
        static_cast<Desktop *>(data)->signals.push_back(
            {sender ? sender : "", member, Value(g_variant_ref(params))});
    }

    GDBusConnection *conn_ = nullptr;
    guint watcher_id_ = 0;
    std::vector<guint> subs_;
};

class StatusBus : public AppKitTest {
protected:
    void SetUp() override {
        // Without the variable the test is skipped before the base SetUp, so nothing has been
        // created at that point.
        if (!std::getenv("ZOX_STATUS_BUS"))
            GTEST_SKIP() << "runs as zox_toolkit_appkit_status_bus, on a session bus of its own";
        AppKitTest::SetUp();
        pa::app_create("Status Bus", false);
        desktop.emplace();
    }
    void TearDown() override {
        // gtest runs TearDown after a skipped SetUp too. An empty desktop marks that case, and the
        // base TearDown is then left out along with its SetUp.
        if (!desktop)
            return;
        // Items, dock menu, badge and progress are not owned by the fixture, so each is emptied
        // here or the next test would start with them. The loop is drained before the application
        // is forgotten, so work already queued still finds it.
        status_item::set_items({});
        toolkit().set_dock_menu({});
        toolkit().set_app_badge({});
        toolkit().set_app_progress({});
        desktop.reset();
        pa::drain_main_loop();
        pa::app_forget();
        AppKitTest::TearDown();
    }

    bool fired(std::uint64_t action) const {
        for (auto &[node, e] : events)
            if (e == Event(Event::MenuAction{action}))
                return true;
        return false;
    }
    // Counts every action event, whatever its number, so a test can tell that a click ran nothing
    // beyond the expected action.
    std::size_t actions_run() const {
        std::size_t n = 0;
        for (auto &[node, e] : events)
            n += e.get_if<Event::MenuAction>() != nullptr;
        return n;
    }
    // The bus name each item is served under, by the item's id.
    std::map<std::string, std::string> by_id() {
        // Registration gives only bus names, and their order is not relied on, so each item is
        // asked for its Id. Every question spins the loop: call this once all registrations are
        // in, as a late one would change the list being walked.
        std::map<std::string, std::string> out;
        for (const std::string &name : desktop->registered)
            out[desktop->item(name, "Id").str()] = name;
        return out;
    }

    std::optional<Desktop> desktop;
};

zox_spec::StatusItemSpec spec_of(std::string id, std::uint64_t action, std::vector<MenuItem> menu = {}) {
    zox_spec::StatusItemSpec s;
    s.id = std::move(id);
    s.action = action;
    s.menu = std::move(menu);
    return s;
}

TEST_F(StatusBus, ItemsWaitForAWatcherThenRegisterWithTheirProperties) {
    zox_spec::StatusItemSpec sync = spec_of("sync", 7);
    sync.title = "Sync";
    sync.tooltip = "Syncing";
    // Two pixels, straight alpha: RGBA in, ARGB on the bus.
    sync.image = zox_spec::StatusImage{2, 1, 1.0, {10, 20, 30, 40, 50, 60, 70, 255}};
    sync.template_ = true;
    zox_spec::StatusItemSpec folder = spec_of("folder", 0, {MenuItem::item("Open", 11)});
    folder.icon = zox_spec::Symbol::Folder;
    toolkit().set_status_items({sync, folder});

    // No watcher yet: the model only, and the capability says so.
    EXPECT_EQ(toolkit().capability(Cap::StatusItem), Support::Unsupported);
    // The condition is never true, so this just runs the loop for a while. It gives an unwanted
    // registration time to show up before its absence is checked.
    spin_until([] { return false; }, 100);
    EXPECT_TRUE(desktop->registered.empty());
    ASSERT_EQ(status_item::shown().size(), 2u);

    desktop->own_watcher();
    ASSERT_TRUE(spin_until([&] { return desktop->registered.size() == 2; }));
    EXPECT_EQ(toolkit().capability(Cap::StatusItem), Support::Native);
    auto names = by_id();
    ASSERT_EQ(names.size(), 2u);
    // References into the map stay valid because nothing is inserted or erased afterwards.
    const std::string &a = names["sync"], &b = names["folder"];

    // For the pixmap, alpha moves to the front of each pixel: 10, 20, 30, 40 becomes 0x28, 0x0a,
    // 0x14, 0x1e, and 50, 60, 70, 255 becomes 0xff, 0x32, 0x3c, 0x46. The colours are not
    // multiplied by alpha. Each item fills either the pixmap or the icon name and leaves the other
    // empty.
    struct Case {
        const std::string *item;
        const char *property;
        std::string printed;
    } cases[] = {
        {&a, "Title", "'Sync'"},
        {&a, "Status", "'Active'"},
        {&a, "ItemIsMenu", "false"},
        {&a, "IconPixmap", "[(2, 1, [byte 0x28, 0x0a, 0x14, 0x1e, 0xff, 0x32, 0x3c, 0x46])]"},
        {&a, "IconName", "''"},
        {&a, "ToolTip", "('', @a(iiay) [], 'Syncing', '')"},
        {&a, "Menu", "objectpath '/MenuBar'"},
        {&b, "ItemIsMenu", "true"},
        {&b, "IconName", "'folder-symbolic'"},
        {&b, "IconPixmap", "@a(iiay) []"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktop->item(*c.item, c.property).text(), c.printed) << c.property;

    // Activate runs the item's action; one that is a menu has none to run.
    desktop->call(a, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                  g_variant_new("(ii)", 0, 0));
    EXPECT_TRUE(spin_until([&] { return fired(7); }));
    desktop->call(b, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                  g_variant_new("(ii)", 0, 0));
    spin_until([] { return false; }, 50);
    // The one action is from the first item; the second has action 0 and added nothing.
    EXPECT_EQ(actions_run(), 1u);

    // A new title is announced.
    sync.title = "Synced";
    toolkit().set_status_items({sync, folder});
    EXPECT_TRUE(spin_until([&] { return !desktop->named("NewTitle").empty(); }));
    EXPECT_EQ(desktop->item(a, "Title").text(), "'Synced'");

    // The watcher goes: the items stay, unregistered, and the capability follows.
    desktop->drop_watcher();
    // The change of owner arrives as a signal, so the capability changes only after the loop has
    // run.
    EXPECT_TRUE(spin_until([&] { return toolkit().capability(Cap::StatusItem) == Support::Unsupported; }));
    EXPECT_EQ(status_item::shown().size(), 2u);
    // A removed item's name goes, which is how a watcher forgets it.
    toolkit().set_status_items({folder});
    // Each item has a bus name of its own, so one can go while the other stays.
    EXPECT_TRUE(spin_until([&] { return !desktop->has_owner(a); }));
    EXPECT_TRUE(desktop->has_owner(b));
    // A watcher that appears anew is told of the remaining one.
    desktop->registered.clear();
    desktop->own_watcher();
    // Exact equality: the remaining item registers once, under the name it had before, and the
    // removed one does not return.
    EXPECT_TRUE(spin_until([&] { return desktop->registered == std::vector{b}; }));
}

// The id of the layout node with that label, among the root's children and theirs.
std::int32_t node_id(const Value &layout, const std::string &label) {
    // A layout node is a triple of id, properties and children, with each child boxed. The search
    // goes depth first and returns -1 when no label matches; real ids are not negative, so the two
    // cannot be confused. The node passed in is not itself compared.
    Value kids = layout.child(2);
    for (std::size_t i = 0, n = g_variant_n_children(kids.v); i < n; ++i) {
        Value node = kids.child(i).unboxed();
        Value l = node.child(1).lookup("label");
        // Separators carry no label, so the lookup must be tested before its string is read.
        if (l && l.str() == label)
            return g_variant_get_int32(node.child(0).v);
        if (std::int32_t inner = node_id(node, label); inner >= 0)
            return inner;
    }
    return -1;
}

TEST_F(StatusBus, TheMenuIsADbusmenuWhoseEventsRunActionsAndTrackTheMenu) {
    MenuItem check = MenuItem::item("Wrap_lines", 12);
    check.checked = true;
    MenuItem off = MenuItem::item("Off", 13);
    off.enabled = false;
    std::vector<MenuItem> menu = {MenuItem::item("Open", 11), MenuItem::separator(),
                                  MenuItem::submenu("More", {check, off})};
    toolkit().set_status_items({spec_of("m", 0, menu)});
    desktop->own_watcher();
    ASSERT_TRUE(spin_until([&] { return desktop->registered.size() == 1; }));
    const std::string name = desktop->registered[0];

    Value reply =
        desktop->menu(name, "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(reply);
    // Kept to compare with the revision announced after the menu changes.
    std::uint32_t revision = g_variant_get_uint32(reply.child(0).v);
    Value layout = reply.child(1);
    // Ids are given depth first from 1, with 0 for the root: the separator takes 2, the submenu 3
    // and its entries 4 and 5. The underscore in "Wrap_lines" is doubled because dbusmenu reads a
    // single one as the mark of an access key. Toggle properties appear just on the checked entry.
    EXPECT_EQ(
        layout.text(),
        "(0, {'children-display': <'submenu'>}, "
        "[<(1, {'enabled': <true>, 'label': <'Open'>, 'visible': <true>}, @av [])>, "
        "<(2, {'type': <'separator'>}, @av [])>, "
        "<(3, {'children-display': <'submenu'>, 'enabled': <true>, 'label': <'More'>, 'visible': <true>}, "
        "[<(4, {'enabled': <true>, 'label': <'Wrap__lines'>, 'toggle-state': <1>, "
        "'toggle-type': <'checkmark'>, 'visible': <true>}, @av [])>, "
        "<(5, {'enabled': <false>, 'label': <'Off'>, 'visible': <true>}, @av [])>])>])");
    // Asked for one property, one level deep; ids it does not have are left out.
    const gchar *label[] = {"label", nullptr}, *enabled[] = {"enabled", nullptr};
    // The arguments are parent id, depth and wanted properties. Depth 0 returns the node alone, so
    // the submenu comes back without children, while -1 in the first request asked for the whole
    // tree.
    Value shallow = desktop->menu(name, "GetLayout", g_variant_new("(ii^as)", 3, 0, label));
    EXPECT_EQ(shallow.child(1).text(), "(3, {'label': <'More'>}, @av [])");
    const gint32 ids[] = {5, 99};
    Value group = desktop->menu(
        name, "GetGroupProperties",
        g_variant_new("(@ai^as)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids, 2, sizeof(gint32)),
                      enabled));
    EXPECT_EQ(group.text(), "([(5, {'enabled': <false>})],)");

    auto event = [&](std::int32_t id, const char *what) {
        return desktop->menu(name, "Event", g_variant_new("(isvu)", id, what, g_variant_new_int32(0), 0u));
    };
    // Opening begins the model's menu tracking once; closing ends it.
    EXPECT_EQ(desktop->menu(name, "AboutToShow", g_variant_new("(i)", 0)).text(), "(false,)");
    // A nonzero token means that the menu is being tracked. AboutToShow has already started it, so
    // the "opened" event that follows must leave the same token in place.
    std::uint64_t token = status_item::shown()[0].token;
    EXPECT_NE(token, 0u);
    event(0, "opened");
    EXPECT_EQ(status_item::shown()[0].token, token);
    // A click on an item runs its action; a disabled one runs nothing.
    event(node_id(layout, "Open"), "clicked");
    EXPECT_TRUE(spin_until([&] { return fired(11); }));
    event(node_id(layout, "Off"), "clicked");
    event(node_id(layout, "More"), "clicked");
    spin_until([] { return false; }, 50);
    EXPECT_FALSE(fired(13));
    // One action in all: neither the disabled entry nor the parent of a submenu added another.
    EXPECT_EQ(actions_run(), 1u);
    event(0, "closed");
    // Tracking has ended, and the token is back to 0.
    EXPECT_EQ(status_item::shown()[0].token, 0u);
    // An id the menu does not have is an error, not a click.
    EXPECT_FALSE(event(42, "clicked"));

    // ContextMenu on an item that only shows its menu has nothing to run either.
    desktop->call(name, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
                  g_variant_new("(ii)", 0, 0));
    EXPECT_EQ(actions_run(), 1u);

    // A relabelled entry is a property update; a new entry a new layout.
    menu[0].title = "Open…";
    toolkit().set_status_items({spec_of("m", 0, menu)});
    ASSERT_TRUE(spin_until([&] { return !desktop->named("ItemsPropertiesUpdated").empty(); }));
    // Just the property that changed is sent, for entry 1, and the list of removed properties is
    // empty.
    EXPECT_EQ(desktop->named("ItemsPropertiesUpdated")[0].args.text(),
              "([(1, {'label': <'Open…'>})], @a(ias) [])");
    EXPECT_TRUE(desktop->named("LayoutUpdated").empty());
    menu.push_back(MenuItem::item("Quit", 14));
    toolkit().set_status_items({spec_of("m", 0, menu)});
    ASSERT_TRUE(spin_until([&] { return !desktop->named("LayoutUpdated").empty(); }));
    // The revision went up by exactly one, so relabelling did not count as a new layout. Parent 0
    // tells the host to read the whole menu again.
    EXPECT_EQ(desktop->named("LayoutUpdated")[0].args.text(),
              "(uint32 " + std::to_string(revision + 1) + ", 0)");
    Value again =
        desktop->menu(name, "GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    // The added entry takes the next id after the five already in use.
    EXPECT_EQ(node_id(again.child(1), "Quit"), 6);
}

TEST_F(StatusBus, TheCountBadgeAndProgressGoToDocksAsALauncherEntry) {
    // No watcher is owned in this test: the badge and progress do not depend on one, unlike the
    // status items.
    EXPECT_EQ(toolkit().capability(Cap::AppBadgeCount), Support::Native);
    EXPECT_EQ(toolkit().capability(Cap::AppProgress), Support::Native);
    EXPECT_EQ(toolkit().capability(Cap::AppBadgeText), Support::Unsupported);
    const std::string uri = "'application://dev.quorvale.zox.StatusBus.desktop'";
    auto updates = [&] { return desktop->named("Update"); };
    using B = zox_spec::AppBadge::Kind;
    using P = zox_spec::AppProgress::Kind;
    // The steps build on each other, because an Update carries the whole state. The count of 0
    // from the second step is therefore repeated in the progress steps. Indeterminate progress is
    // sent as hidden with 0.0, and its 0.5 is dropped.
    struct Step {
        std::function<void()> set;
        std::string sent; // the Update's arguments
    } steps[] = {
        {[&] {
             toolkit().set_app_badge({B::Count, 3, ""});
         },
         "(" + uri +
             ", {'count': <int64 3>, 'count-visible': <true>, 'progress': <0.0>, 'progress-visible': "
             "<false>})"},
        {[&] {
             toolkit().set_app_badge({B::Count, 0, ""});
         },
         "(" + uri +
             ", {'count': <int64 0>, 'count-visible': <false>, 'progress': <0.0>, 'progress-visible': "
             "<false>})"},
        {[&] {
             toolkit().set_app_progress({P::Normal, 0.25});
         },
         "(" + uri +
             ", {'count': <int64 0>, 'count-visible': <false>, 'progress': <0.25>, 'progress-visible': "
             "<true>})"},
        {[&] {
             toolkit().set_app_progress({P::Indeterminate, 0.5});
         },
         "(" + uri +
             ", {'count': <int64 0>, 'count-visible': <false>, 'progress': <0.0>, 'progress-visible': "
             "<false>})"},
    };
    for (const Step &s : steps) {
        // Counted before the change, so the wait is for the update that this step causes and not
        // for an earlier one.
        std::size_t before = updates().size();
        s.set();
        ASSERT_TRUE(spin_until([&] { return updates().size() == before + 1; })) << s.sent;
        EXPECT_EQ(updates().back().args.text(), s.sent);
    }
    // A text badge has no carrier: nothing is sent, the model keeps it.
    std::size_t before = updates().size();
    toolkit().set_app_badge({B::Text, 0, "new"});
    spin_until([] { return false; }, 50);
    EXPECT_EQ(updates().size(), before);
    EXPECT_EQ(status_item::badge(), "new");

    // A dock that starts later asks for the entry.
    toolkit().set_app_badge({B::Count, 5, ""});
    // The earlier count still applies, since the text badge sent nothing.
    ASSERT_TRUE(spin_until([&] { return updates().size() == before + 1; }));
    Value asked = desktop->call(updates().back().sender, "/dev/quorvale/zox/LauncherEntry",
                                "com.canonical.Unity.LauncherEntry", "Query");
    // The answer to Query has the same form as the signal, so a late dock learns exactly what the
    // last Update said.
    EXPECT_EQ(asked.text(), updates().back().args.text());
}

// The test plays a dock (Plank, dash-to-dock): it follows the launcher entry's
// quicklist to the menu, reads its layout and clicks an entry.
TEST_F(StatusBus, TheDockMenuIsTheLauncherEntrysQuicklist) {
    auto updates = [&] { return desktop->named("Update"); };
    // Tells two cases apart: an empty string says that the quicklist is gone, while "(absent)"
    // means that the update does not mention one.
    auto quicklist_of = [](const Desktop::Signal &update) {
        Value q = update.args.child(1).lookup("quicklist");
        return q ? q.str() : std::string("(absent)");
    };
    MenuItem shortcut = MenuItem::item("New Note", 21);
    shortcut.id = "shortcut:editor://new";
    toolkit().set_dock_menu({shortcut, MenuItem::separator(), MenuItem::item("Sync_now", 22)});
    ASSERT_TRUE(spin_until([&] { return !updates().empty(); }));
    const std::string path = quicklist_of(updates().back());
    ASSERT_EQ(path, "/dev/quorvale/zox/Quicklist");
    // Taken from the signal's sender, the way a dock learns which connection serves the menu.
    const std::string app = updates().back().sender;

    auto layout_of = [&] {
        Value reply = desktop->call(app, path.c_str(), "com.canonical.dbusmenu", "GetLayout",
                                    g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        // Empty when the call fails, which is how the test later sees that the menu is no longer
        // served.
        return reply ? reply.child(1) : reply;
    };
    Value layout = layout_of();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout.text(),
              "(0, {'children-display': <'submenu'>}, "
              "[<(1, {'enabled': <true>, 'label': <'New Note'>, 'visible': <true>}, @av [])>, "
              "<(2, {'type': <'separator'>}, @av [])>, "
              "<(3, {'enabled': <true>, 'label': <'Sync__now'>, 'visible': <true>}, @av [])>])");
    desktop->call(
        app, path.c_str(), "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", node_id(layout, "New Note"), "clicked", g_variant_new_int32(0), 0u));
    EXPECT_TRUE(spin_until([&] { return fired(21); }));
    // The click ran the shortcut's action alone. An entry with an id of its own is served and
    // clicked like any other.
    EXPECT_EQ(actions_run(), 1u);

    // A dock that starts later finds the quicklist through Query.
    Value asked =
        desktop->call(app, "/dev/quorvale/zox/LauncherEntry", "com.canonical.Unity.LauncherEntry", "Query");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked.child(1).lookup("quicklist").str(), path);

    // A badge sent meanwhile keeps naming the quicklist.
    std::size_t before = updates().size();
    toolkit().set_app_badge({zox_spec::AppBadge::Kind::Count, 2, ""});
    ASSERT_TRUE(spin_until([&] { return updates().size() == before + 1; }));
    EXPECT_EQ(quicklist_of(updates().back()), path);

    // A changed menu is a new layout at the same path, not a new entry.
    before = updates().size();
    toolkit().set_dock_menu({shortcut});
    ASSERT_TRUE(spin_until([&] { return !desktop->named("LayoutUpdated").empty(); }));
    EXPECT_EQ(node_id(layout_of(), "Sync_now"), -1);
    // Docks hear of the new layout from the menu object itself, so the launcher entry sends no
    // Update.
    EXPECT_EQ(updates().size(), before);

    // An emptied dock menu tells docks once that the quicklist went.
    toolkit().set_dock_menu({});
    ASSERT_TRUE(spin_until([&] { return updates().size() == before + 1; }));
    EXPECT_EQ(quicklist_of(updates().back()), "");
    // The menu object went along with the quicklist, so asking for its layout now fails.
    EXPECT_FALSE(layout_of());
    toolkit().set_app_badge({zox_spec::AppBadge::Kind::Count, 3, ""});
    ASSERT_TRUE(spin_until([&] { return updates().size() == before + 2; }));
    // The removal was announced once, with the empty string; later updates leave the key out.
    EXPECT_EQ(quicklist_of(updates().back()), "(absent)");
}

// What a host is told needs no bus: the image the item shows, and whether it is a menu.
TEST(StatusTray, TheTrayStateCarriesTheImageTheItemShows) {
    // These tests use no fixture, so they start the GUI themselves.
    pa::testing::start_gui();
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    std::filesystem::path png = std::filesystem::path(scratch ? scratch : "/tmp") / "status-two-pixels.png";
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
    // An ARGB32 pixel is a 32-bit integer in the machine's byte order, so whole integers are
    // written rather than single bytes. Both pixels are opaque, so premultiplied alpha does not
    // alter their colours.
    auto *row = reinterpret_cast<std::uint32_t *>(cairo_image_surface_get_data(surface));
    row[0] = 0xffff0000u; // opaque red, then opaque blue
    row[1] = 0xff0000ffu;
    // Cairo must be told that the pixels were changed behind its back before the surface is used
    // again.
    cairo_surface_mark_dirty(surface);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    // Every state carries the same one-pixel bitmap, whatever source it names. The bytes 1, 2, 3,
    // 4 may thus appear only in the Bitmap case; in the others they would show that the source was
    // ignored.
    auto shown = [](status_item::ImageSource source, std::optional<pa::IconImage> icon,
                    std::uint64_t action) {
        status_item::Shown s;
        s.spec = spec_of("t", action);
        s.spec.image = zox_spec::StatusImage{1, 1, 2.0, {1, 2, 3, 4}};
        s.image = source;
        s.icon = std::move(icon);
        return s;
    };
    struct Case {
        status_item::Shown shown;
        std::string icon_name;
        std::vector<std::uint8_t> rgba;
        // Follows from the action: 3 gives an item that can be activated, 0 one that only opens
        // its menu.
        bool is_menu;
    } cases[] = {
        {shown(status_item::ImageSource::Bitmap, std::nullopt, 3), "", {1, 2, 3, 4}, false},
        {shown(status_item::ImageSource::Icon, pa::IconImage{"folder-symbolic", "", "F"}, 0),
         "folder-symbolic",
         {},
         true},
        {shown(status_item::ImageSource::Icon, pa::IconImage{"", png.string(), "P"}, 0),
         "",
         {255, 0, 0, 255, 0, 0, 255, 255},
         true},
        {shown(status_item::ImageSource::Icon, pa::IconImage{"", "/nonexistent.png", "P"}, 0), "", {}, true},
        {shown(status_item::ImageSource::None, std::nullopt, 0), "", {}, true},
    };
    for (const Case &c : cases) {
        pa::TrayItemState t = status_item::tray_state(c.shown);
        EXPECT_EQ(t.icon_name, c.icon_name);
        EXPECT_EQ(t.rgba, c.rgba) << c.icon_name;
        // The size must agree with the bytes: 2 x 1 x 4 = 8 for the file's pixels, 4 for the
        // bitmap, and 0 where there is none, as with a name or an unreadable file.
        EXPECT_EQ(t.width * t.height * 4, c.rgba.size());
        EXPECT_EQ(t.is_menu, c.is_menu);
    }
}

// A program with a status item and no window keeps running until the item goes.
TEST(StatusTray, TheApplicationRunsWhileItHasStatusItems) {
    pa::testing::start_gui();
    pa::app_create("Status Hold", false);
    // Shared ownership, since both the activate hook and the delayed callback hold it and run
    // after they have been handed over.
    auto released = std::make_shared<bool>(false);
    pa::AppHooks hooks;
    hooks.activate = [released](bool) {
        status_item::set_items({spec_of("held", 1)});
        // The item is held for 50 ms with no window open. The flag is set just before the item is
        // removed, so a run that ended early would leave it false.
        pa::post_main_after(50, [released] {
            *released = true;
            status_item::set_items({});
        });
    };
    // Blocks until the application ends. Removing the last item is what lets it return; if the
    // item did not hold the run, it would return before the delayed callback.
    pa::app_run(std::move(hooks));
    EXPECT_TRUE(*released) << "the run ended before the item went";
    pa::app_forget();
}

} // namespace
} // namespace zox_toolkit_appkit::testing
