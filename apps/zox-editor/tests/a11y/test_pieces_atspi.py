"""A window of the widget library's pieces on the real GTK backend
(pieces_window.cpp) as a screen reader meets it over AT-SPI: each control's
role and name, the names and help the accessibility modifiers set, list rows
named by what they show, focus moves with Tab reported on the named control,
and a menu button's menu named by its button.

Run under a session bus of its own: dbus-run-session -- xvfb-run -a python3 this."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

SKIP = 77
WAIT = float(os.environ.get('ZOX_ACCEPTANCE_WAIT') or 10)
try:
    import atspi_reader as at
    from atspi_reader import Atspi
except (ImportError, ValueError) as e:  # no Atspi typelib
    print('skipped: no AT-SPI client library (%s)' % e)
    sys.exit(SKIP)

R = Atspi.Role
TITLE = 'Pieces Accessibility'
ROWS = ['Harbour charts, Chart room', 'Tide tables, Chart room', 'Lighthouse log, 3 entries']
# What the window shows, as (role, name) in tree order; the text field's and
# the switch's names and the last row's come from accessibility modifiers only.
CONTROLS = [
    (R.HEADING, 'Chart room'),
    (R.PUSH_BUTTON, 'Save'),
    (R.PUSH_BUTTON, 'Close the panel'),
    (R.TEXT, 'Search the charts'),
    (R.CHECK_BOX, 'Show depths'),
    (R.PUSH_BUTTON, 'Actions'),
] + [(R.LIST_ITEM, r) for r in ROWS]
# Where Tab takes the focus from the first button, in order.
TAB_ORDER = CONTROLS[2:]


def key(*chords):
    subprocess.run(['xdotool', 'key', '--delay', '30'] + list(chords), check=True, timeout=20)


class PiecesOverAtspi(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix='zox-a11y-'))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        env = dict(os.environ)
        for k in ('GTK_A11Y', 'NO_AT_BRIDGE'):
            env.pop(k, None)
        env.update({'GSK_RENDERER': 'cairo', 'GSETTINGS_BACKEND': 'memory', 'ZOX_DATA_DIR': str(self.scratch)})
        self.log = open(self.scratch / 'log.txt', 'wb')
        self.addCleanup(self.log.close)
        self.proc = subprocess.Popen([os.environ['ZOX_A11Y_PIECES']], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.addCleanup(self.stop)
        self.app = at.application(self.proc.pid, WAIT * 2)

    def stop(self):
        self.proc.kill()
        self.proc.wait()

    def controls(self):
        return [n for n in at.walk(self.app) if (n.role, n.name) in CONTROLS or n.role == R.LIST_ITEM]

    def test_roles_names_and_focus(self):
        shown = at.wait_for(self.controls, lambda c: len(c) == len(CONTROLS), WAIT,
                            'the pieces and the three list rows on the bus')
        nodes = at.walk(self.app)
        tree = at.dump(self.app)
        self.assertEqual([n.name for n in nodes if n.role == R.FRAME], [TITLE], tree)
        self.assertEqual([(n.role, n.name) for n in shown], CONTROLS, tree)
        self.assertEqual(at.unnamed(nodes), [], tree)
        close = next(n for n in shown if n.name == 'Close the panel')
        self.assertEqual(close.description, 'Hides the chart panel')
        save = next(n for n in shown if n.name == 'Save')
        self.assertIn(Atspi.StateType.FOCUSED, save.states, 'the first button holds the focus at start')

        focus = at.FocusLog()
        self.addCleanup(focus.close)
        wid = subprocess.run(['xdotool', 'search', '--sync', '--pid', str(self.proc.pid), '--name', TITLE],
                             capture_output=True, text=True, timeout=20).stdout.split()[0]
        subprocess.run(['xdotool', 'windowactivate', '--sync', wid], check=False, timeout=20)
        for _ in TAB_ORDER:
            key('Tab')
        seen = focus.wait(lambda s: [(r, n) for r, n, _ in s][-len(TAB_ORDER):] == TAB_ORDER, WAIT,
                          'Tab to move the focus through %r' % TAB_ORDER)
        self.assertEqual({p for _, _, p in seen}, {self.proc.pid})

        # Back to the menu button; Return opens its menu on the first item.
        del focus.seen[:]
        key(*['shift+Tab'] * (len(ROWS)), 'Return')
        focus.wait(lambda s: s and s[-1][:2] == (R.MENU_ITEM, 'Print chart'), WAIT,
                   'the focus on the first item of the open menu')
        menus = [n for n in at.walk(self.app) if n.role == R.MENU and Atspi.StateType.VISIBLE in n.states
                 and n.path[-2] == 'push button']
        self.assertEqual([n.name for n in menus], ['Actions'], at.dump(self.app))
        items = [n.name for n in at.walk(menus[0].obj) if n.role == R.MENU_ITEM]
        self.assertEqual(items, ['Print chart', 'Export chart'])
        self.assertEqual(at.unnamed(at.walk(self.app)), [])
        key('Escape')
        focus.wait(lambda s: s and s[-1][:2] == (R.PUSH_BUTTON, 'Actions'), WAIT,
                   'the focus back on the menu button once its menu closes')


def main():
    if not shutil.which('xdotool'):
        print('skipped: no xdotool')
        sys.exit(SKIP)
    if not os.environ.get('DISPLAY'):
        print('no DISPLAY: run under xvfb-run')
        sys.exit(1)
    unittest.main(module='__main__', verbosity=2)


if __name__ == '__main__':
    main()
