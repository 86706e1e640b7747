"""The native menus as a user meets them: keys reach the text after a menu
closes, the Edit menu's clipboard items work on the page, About shows the
program's name and version, and no two items show one shortcut."""

import re

import harness
from harness import label, title_of


class KeysAfterMenus(harness.EditorCase):
    # how a menu is closed: menu and, when an item is chosen, the item
    # (HOVER: the pointer only rests on the menu's title)
    HOVER = 'hover'
    WAYS = [
        ('edit_menu', None),
        ('view_menu', 'sidebar'),
        ('file_menu', 'new_doc'),
        ('edit_menu', HOVER),
    ]

    def test_typing_reaches_the_text_after_a_menu_closes(self):
        for menu, item in self.WAYS:
            how = ('Escape' if item is None else 'the pointer resting on it' if item == self.HOVER
                   else '%s \u25b8 %s' % (label(menu), label(item)))
            with self.subTest(how):
                ed = self.editor('t.txt', files={'t.txt': 'x'})
                with self.step('open %s and close it by %s' % (label(menu), how)):
                    ed.key('ctrl+End')
                    # The key reaches the page before the menu takes the focus.
                    ed.wait_js('%s.ch === 1' % harness.cursor(),
                               'the caret at the end of the text')
                    if item == self.HOVER:
                        x0, x1, y0, y1 = ed.menubar()[harness.MENU_ORDER.index(menu)]
                        ed.move((x0 + x1) / 2, (y0 + y1) / 2)
                    elif item is None:
                        ed.open_menu(menu)
                        ed.key('Escape')
                        harness.poll(harness.popups, lambda p: not p, harness.WAIT, 'the menu to close')
                    else:
                        ed.menu(menu, item)
                with self.step('type without clicking anywhere'):
                    ed.type('typed')
                    ed.wait_js('%s.endsWith("typed")' % harness.TEXT, 'the typed keys in the text',
                               show=harness.TEXT)


class EditMenu(harness.EditorCase):
    def test_clipboard_items_are_enabled_for_the_page(self):
        ed = self.editor('t.txt', files={'t.txt': 'select me\n'})
        self.clipboard.seed('on the clipboard')
        with self.step('with text selected, the Edit menu\'s clipboard items are enabled'):
            ed.key('ctrl+a')
            items = ed.menu_items('edit_menu')
            off = [label(k) for k in ('zox_cut', 'zox_copy', 'zox_paste', 'zox_select_all')
                   if not items[k]['enabled']]
            ed.key('Escape')
            self.assertEqual(off, [], 'greyed out')


class About(harness.EditorCase):
    def test_about_shows_the_name_and_version(self):
        ed = self.editor()
        main = ed.wid
        with self.step('choose %s \u25b8 %s' % (label('app_title'), label('zox_about_app'))):
            ed.menu('app_title', 'zox_about_app')
            about = harness.poll(lambda: [w for w in ed.windows() if w != main], bool, harness.WAIT,
                                 'an About window')[0]
        with self.step('the About window names the program'):
            self.assertIn(label('app_title'), harness.window_name(about))
        with self.step('the About window shows the version 0.1.1'):
            texts = self.selectable_texts(ed, about)
            self.assertTrue(any('0.1.1' in t for t in texts), 'texts seen: %r' % texts)
            self.assertTrue(any(label('app_title') in t for t in texts), 'texts seen: %r' % texts)

    def selectable_texts(self, ed, window):
        """The texts a user can select in the window: Tab moves the focus from
        one control to the next, a focused label selects its text."""
        harness.xdo('windowfocus', '--sync', window, check=False)
        seen = []
        for _ in range(8):
            for selection in ('primary', 'clipboard'):
                done = harness.subprocess.run(['xclip', '-selection', selection, '-o'], capture_output=True,
                                              timeout=5)
                text = done.stdout.decode(errors='replace') if done.returncode == 0 else ''
                if text and text not in seen:
                    seen.append(text)
            ed.key('ctrl+c')
            ed.key('Tab')
        return seen


class Shortcuts(harness.EditorCase):
    def test_no_two_menu_items_show_one_shortcut(self):
        ed = self.editor()
        for menu in harness.MENU_ORDER:
            with self.subTest(label(menu)):
                with self.step('open %s and compare the shortcuts its items show' % label(menu)):
                    items = ed.menu_items(menu)
                    ed.key('Escape')
                    harness.poll(harness.popups, lambda p: not p, harness.WAIT, 'the menu to close')
                    shown = [(k, ed.shortcut_ink(r)) for k, r in items.items()]
                    shown = [(k, ink) for k, ink in shown if ink]
                    twins = [(label(a), label(b)) for i, (a, ia) in enumerate(shown) for b, ib in shown[i + 1:]
                             if harness.screen.alike(ia, ib)]
                    self.assertEqual(twins, [], 'items that show the same shortcut')

    def test_ctrl_w_closes_the_document_not_the_window(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'a', 'b.txt': 'b'})
        with self.step('Ctrl+W with two tabs'):
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 2', 'two tabs')
            ed.key('ctrl+w')
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 1', 'one tab left',
                       show='document.querySelector(".tabs").textContent')
            ed.wait_title('^' + re.escape(title_of('a.txt')) + '$')
            ed.stays(0.5)


if __name__ == '__main__':
    harness.main()
