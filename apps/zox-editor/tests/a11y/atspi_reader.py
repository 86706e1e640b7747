"""What a screen reader gets of a program: its accessible tree read over the
AT-SPI bus (gi.repository.Atspi), and the focus moves it is told of.

Runs inside a session bus of the test's own (dbus-run-session), where the
accessibility bus is started on first use."""

import re
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

# The roles a user acts on, which must each carry a name.
NAMED_ROLES = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
    Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.MENU,
    Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT, Atspi.Role.TEXT, Atspi.Role.SPIN_BUTTON, Atspi.Role.SLIDER,
    Atspi.Role.LIST_ITEM, Atspi.Role.TREE_ITEM, Atspi.Role.PAGE_TAB, Atspi.Role.COMBO_BOX, Atspi.Role.LINK,
}


class Node:
    """One accessible as read once: role, name, description, states, and its
    path of roles from the application down."""

    def __init__(self, obj, path):
        self.obj = obj
        self.role = obj.get_role()
        self.role_name = obj.get_role_name()
        self.name = obj.get_name() or ''
        self.description = obj.get_description() or ''
        states = obj.get_state_set()
        self.states = {s for s in (Atspi.StateType.FOCUSED, Atspi.StateType.FOCUSABLE, Atspi.StateType.VISIBLE,
                                   Atspi.StateType.SELECTED, Atspi.StateType.EXPANDED, Atspi.StateType.SENSITIVE,
                                   Atspi.StateType.EDITABLE)
                       if states.contains(s)}
        self.path = path + [self.role_name]

    def __repr__(self):
        return '%s %r' % (self.role_name, self.name)


def pump(seconds=0.0):
    """Runs the default main context for a while, so events are delivered."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while ctx.pending():
            ctx.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def applications():
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None:
            out.append(app)
    return out


def application(pid, timeout=20.0):
    """The accessible application of that process, once it has a shown window."""
    end = time.monotonic() + timeout
    while True:
        for app in applications():
            try:
                if app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except GLib.Error:
                pass
        if time.monotonic() > end:
            seen = []
            for app in applications():
                try:
                    seen.append('%s (pid %d)' % (app.get_name(), app.get_process_id()))
                except GLib.Error:
                    pass
            raise AssertionError('no accessible application of pid %d on the bus; seen: %s' % (pid, seen or 'none'))
        pump(0.1)


def walk(root, limit=20000):
    """Every node under root (root included), depth first; children of a node
    that fails to answer are left out."""
    out = []
    stack = [(root, [])]
    while stack and len(out) < limit:
        obj, path = stack.pop()
        try:
            node = Node(obj, path)
            count = obj.get_child_count()
        except GLib.Error:
            continue
        out.append(node)
        kids = []
        for i in range(count):
            try:
                c = obj.get_child_at_index(i)
            except GLib.Error:
                c = None
            if c is not None:
                kids.append((c, node.path))
        stack.extend(reversed(kids))
    return out


def dump(root):
    """The tree as indented lines, for failure messages."""
    return '\n'.join('  ' * (len(n.path) - 1) + repr(n) for n in walk(root))


def spoken(name):
    """The name a screen reader speaks: GTK 4.8 hands out a widget's type name
    (GtkListItemWidget) when it has no name, which names nothing to a user."""
    return '' if re.fullmatch(r'(Gtk|Gdk|Zox|WebKit)[A-Z]\w*', name) else name.strip()


def unnamed(nodes):
    """The visible nodes of a role that needs a name and have none (GTK 4.8
    reports no showing state)."""
    return [n for n in nodes if n.role in NAMED_ROLES and not spoken(n.name)
            and Atspi.StateType.VISIBLE in n.states]


def wait_for(read, check, timeout, what):
    """Polls read() (pumping events between polls) until check holds of it."""
    end = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = read()
            if check(last):
                return last
        except GLib.Error as e:
            last = e
        if time.monotonic() > end:
            raise AssertionError('expected %s; saw %r' % (what, last))
        pump(0.1)


class FocusLog:
    """The focus moves the bus reports, as (role, name, pid) in order."""

    def __init__(self):
        self.seen = []
        self._listener = Atspi.EventListener.new(self._on_event)
        self._listener.register('object:state-changed:focused')

    def _on_event(self, event):
        if not event.detail1:
            return
        try:
            src = event.source
            self.seen.append((src.get_role(), src.get_name() or '', src.get_process_id()))
        except GLib.Error:
            pass

    def wait(self, check, timeout, what):
        """Waits until check(seen) holds; the moves seen so far otherwise."""
        return wait_for(lambda: list(self.seen), check, timeout, what)

    def close(self):
        self._listener.deregister('object:state-changed:focused')


# --- Trees no application leads to ---
#
# WebKit's web process builds the page's tree and exports it on the bus under a
# name of its own, as a plug to be embedded in the web view's accessible. GTK
# 4.8 has no socket to embed it in, so it hangs from no parent: read it here
# over plain D-Bus, as nothing walking from the desktop can.

ACCESSIBLE = 'org.a11y.atspi.Accessible'
_ROLES = {int(v): v for v in Atspi.Role.__enum_values__.values()}


class Bus:
    """A connection of our own to the accessibility bus."""

    def __init__(self):
        from gi.repository import Gio
        self._gio = Gio
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                    GLib.VariantType('(s)'), 0, 5000, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.conn = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, dest, path, iface, method, args=None):
        return self.conn.call_sync(dest, path, iface, method, args, None, 0, 5000, None).unpack()

    def prop(self, dest, path, iface, name):
        return self.call(dest, path, 'org.freedesktop.DBus.Properties', 'Get', GLib.Variant('(ss)', (iface, name)))[0]

    def names(self):
        return self.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'ListNames')[0]

    def plugs(self):
        """(bus name, path) of every page root a web process exports."""
        import re
        out = []
        for name in self.names():
            if name.startswith(':') or name.startswith('org.'):
                continue
            try:
                xml = self.call(name, '/org/a11y/webkit/accessible', 'org.freedesktop.DBus.Introspectable',
                                'Introspect')[0]
            except GLib.Error:
                continue
            out += [(name, '/org/a11y/webkit/accessible/' + n) for n in re.findall(r'<node name="([^"]+)"', xml)]
        return out


class RawNode:
    """A node of a tree read over plain D-Bus: role, name, path of roles, and
    the (bus name, object path) it lives at."""

    def __init__(self, ref, role, name, path):
        self.ref = ref
        self.role = role
        self.name = name
        self.path = path + [role.value_nick if role else '?']
        self.children = []

    def __repr__(self):
        return '%s %r' % (self.path[-1], self.name)


def walk_raw(bus, ref, limit=5000):
    """The tree under ref, depth first; each node's children filled in."""
    out = []

    def visit(ref, path):
        if len(out) >= limit:
            return None
        dest, obj = ref
        role = _ROLES.get(bus.call(dest, obj, ACCESSIBLE, 'GetRole')[0])
        node = RawNode(ref, role, bus.prop(dest, obj, ACCESSIBLE, 'Name') or '', path)
        out.append(node)
        for child in bus.call(dest, obj, ACCESSIBLE, 'GetChildren')[0]:
            c = visit(tuple(child), node.path)
            if c is not None:
                node.children.append(c)
        return node

    visit(ref, [])
    return out
