"""The real zox-editor as a screen reader meets it over AT-SPI: the window,
the menu bar and its menus named as the catalogs say, no control without a
name, focus moves reported, and the page's own tree as its web process
exports it.

Run under a session bus of its own: dbus-run-session -- xvfb-run -a python3 this."""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / 'acceptance'))
sys.path.insert(0, str(HERE))

import harness  # noqa: E402
from harness import MENUS, MENU_ORDER, label, title_of  # noqa: E402

try:
    import atspi_reader as at
    from atspi_reader import Atspi
except (ImportError, ValueError) as e:  # no Atspi typelib
    print('skipped: no AT-SPI client library (%s)' % e)
    sys.exit(harness.SKIP)


class AtspiEditor(harness.Editor):
    """The editor with its accessibility bridge on: the acceptance harness
    turns it off for speed."""

    def env(self):
        env = super().env()
        env.pop('GTK_A11Y', None)
        env.pop('NO_AT_BRIDGE', None)
        return env


def menu_text(key):
    return label(key, app=label('app_title'))


class EditorOverAtspi(harness.EditorCase):
    def start(self):
        ed = AtspiEditor(self.scratch / 'editor')
        self._editors.append(ed)
        ed.file('tides.md', 'High water\n')
        ed.start(ed.files / 'tides.md')
        return ed

    def test_tree_names_focus_and_page(self):
        ed = self.start()
        focus = at.FocusLog()
        self.addCleanup(focus.close)

        with self.step('the window is on the bus, titled as on screen'):
            app = at.application(ed.proc.pid)
            frames = at.wait_for(lambda: [n for n in at.walk(app) if n.role == Atspi.Role.FRAME],
                                 lambda f: any(n.name == title_of('tides.md') for n in f), harness.WAIT,
                                 'a frame named %r' % title_of('tides.md'))
            self.assertEqual(len(frames), 1, at.dump(app))

        with self.step('the menu bar holds the menus by name, and every control is named'):
            nodes = at.walk(app)
            bars = [n for n in nodes if n.role == Atspi.Role.MENU_BAR]
            self.assertEqual(len(bars), 1, at.dump(app))
            titles = [n.name for n in nodes if n.role == Atspi.Role.MENU_ITEM and n.path[-2] == 'menu bar']
            self.assertEqual(titles, [menu_text(k) for k in MENU_ORDER])
            self.assertEqual(at.unnamed(nodes), [], at.dump(app))
            buttons = {n.name for n in nodes if n.role == Atspi.Role.PUSH_BUTTON}
            self.assertTrue({'Minimize', 'Close'} <= buttons, buttons)

        with self.step('an open menu shows its items by name, the first focused'):
            ed.open_menu('file_menu')
            want = [menu_text(k) for k in MENUS['file_menu'] if k is not None]

            def items():
                return [n for n in at.walk(app) if n.role in (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM)
                        and n.path[-2] != 'menu bar' and Atspi.StateType.VISIBLE in n.states]
            shown = at.wait_for(items, lambda i: len(i) == len(want), harness.WAIT, '%d menu items' % len(want))
            self.assertEqual([n.name for n in shown], want)
            self.assertIn(Atspi.StateType.FOCUSED, shown[0].states)
            self.assertEqual(at.unnamed(at.walk(app)), [])

        with self.step('moving through the menu with the keys is reported'):
            del focus.seen[:]
            ed.key('Down', 'Down')
            focus.wait(lambda seen: any(r == Atspi.Role.MENU_ITEM and n in want[1:] for r, n, _ in seen),
                       harness.WAIT, 'a focus move to an item of the File menu')
            self.assertEqual([n for r, n, _ in focus.seen if not at.spoken(n)], [],
                             'focus moves to nodes without a name: %r' % focus.seen)

        with self.step('closing the menu gives the focus back to the page'):
            del focus.seen[:]
            ed.key('Escape')
            focus.wait(lambda s: s and s[-1][2] == ed.proc.pid and s[-1][1] == 'WebKitWebView',
                       harness.WAIT, 'the focus back on the web view')

        with self.step('the page builds its own tree, with every control named'):
            bus = at.Bus()
            plugs = at.wait_for(bus.plugs, lambda p: len(p) >= 1, harness.WAIT, 'the page exported on the bus')
            page = at.walk_raw(bus, plugs[0])
            docs = [n for n in page if n.role == Atspi.Role.DOCUMENT_WEB]
            self.assertEqual([n.name for n in docs][:1], [title_of('tides.md')])
            # A list row speaks what it holds and a select's list is named by the
            # select; every other control by its own name.
            bare = [n for n in page if n.role in at.NAMED_ROLES and not n.name.strip()
                    and not (n.role == Atspi.Role.LIST_ITEM and any(c.name for c in n.children))
                    and not (n.role == Atspi.Role.MENU and n.path[-2] == 'combo-box')]
            self.assertEqual(bare, [], '\n'.join('  ' * (len(n.path) - 1) + repr(n) for n in page))
            buttons = {n.name for n in page if n.role == Atspi.Role.PUSH_BUTTON}
            self.assertTrue({label('new_doc'), label('save')} <= buttons, buttons)
            # GTK 4.8 cannot embed the plug: the web view stays a leaf and the
            # page's root has no parent, so walking from the desktop never gets
            # here. The sandbox's bus proxy also keeps the page's focus events
            # from listeners.
            views = [n for n in at.walk(app) if n.name == 'WebKitWebView']
            print('page reachable from the application: %s' % any(v.obj.get_child_count() for v in views))


if __name__ == '__main__':
    harness.main()
