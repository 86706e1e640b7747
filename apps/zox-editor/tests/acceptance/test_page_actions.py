"""What the page's labels name, used as a user uses them: the editing and
Markdown commands by their keys and from the actions menu, each undone in one
step; the document actions; the line ending and the byte-order mark written to
disk; the highlights; focus mode; the labels in both catalogs."""

import json
import re
import subprocess

import harness
from harness import VIEW, label, title_of

MENU_ITEM = '.menu button span'


def select(anchor, head):
    return '%s.dispatch({selection: {anchor: %d, head: %d}})' % (VIEW, anchor, head)


def hex_of(path):
    """The file's bytes as xxd prints them, one hex string."""
    return subprocess.run(['xxd', '-p', str(path)], capture_output=True, text=True, check=True).stdout.replace('\n', '')


# name, file, text, selection (anchor, head), then what follows the command
# (typed text or None), and the text it gives. Typed text lands at every
# cursor the command left. Each is undone in one step back to the text.
EDITS = [
    ('duplicate_line', 'a.txt', 'one\ntwo\n', (1, 1), None, 'one\none\ntwo\n'),
    ('toggle_comment', 'a.js', 'let a;\nlet b;\n', (0, 13), None, '// let a;\n// let b;\n'),
    ('toggle_comment', 'a.py', 'x = 1\n', (0, 0), None, '# x = 1\n'),
    ('toggle_comment', 'a.json', '{"a": 1}\n', (0, 0), None, '{"a": 1}\n'),
    ('toggle_comment', 'a.txt', 'plain\n', (0, 0), None, 'plain\n'),
    ('select_all', 'a.txt', 'one\ntwo\n', (0, 0), 'z', 'z'),
    ('indent', 'a.txt', 'one\ntwo\n', (0, 5), None, '    one\n    two\n'),
    ('outdent', 'a.txt', '    one\n  two\n', (0, 12), None, 'one\ntwo\n'),
    ('add_cursor', 'a.txt', 'ab\ncd\n', (0, 0), 'X', 'Xab\nXcd\n'),
    ('bold', 'a.md', 'say word\n', (4, 8), None, 'say **word**\n'),
    ('bold', 'a.md', 'say **word**\n', (6, 10), None, 'say word\n'),
    ('bold', 'a.md', 'x\n', (1, 1), 'y', 'x**y**\n'),
    ('bold', 'a.txt', 'say word\n', (4, 8), None, 'say word\n'),
    ('italic', 'a.md', 'say word\n', (4, 8), None, 'say *word*\n'),
    ('code', 'a.md', 'say word\n', (4, 8), None, 'say `word`\n'),
    ('link', 'a.md', 'say word\n', (4, 8), 'u', 'say [word](u)\n'),
    ('heading', 'a.md', 'Title\nBody\n', (2, 8), None, '# Title\n# Body\n'),
    ('heading', 'a.md', '## Title\n', (0, 0), None, 'Title\n'),
]

FORMATTING = ('bold', 'italic', 'code', 'link', 'heading')
KEYS = {'duplicate_line': 'ctrl+d', 'toggle_comment': 'ctrl+slash', 'select_all': 'ctrl+a',
        'indent': 'ctrl+bracketright', 'outdent': 'ctrl+bracketleft', 'add_cursor': 'ctrl+alt+Down',
        'bold': 'ctrl+b', 'italic': 'ctrl+i', 'code': 'ctrl+e', 'link': 'ctrl+k', 'heading': 'ctrl+shift+h'}


class Actions(harness.EditorCase):
    FILES = {'a.txt': '', 'a.js': '', 'a.py': '', 'a.json': '', 'a.md': ''}

    def open_menu(self, ed):
        ed.click_page('.toolbar button.actions')
        ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to open')

    def choose(self, ed, key):
        """Opens the actions menu with a click and clicks the item of that label."""
        self.open_menu(ed)
        ed.click_page(MENU_ITEM, text=label(key))
        ed.wait_js('document.querySelector(".menu").hidden', 'the menu to close after the click')

    def show(self, ed, name):
        """Clicks the tab of that name, saved or not, and waits until it is the active one."""
        ed.run_js('[...document.querySelectorAll(".tab .name")].forEach((b) => { b.dataset.acceptance ='
                  ' b.textContent.replace(" \\u2022", "") === %s ? "tab" : ""; })' % json.dumps(name))
        ed.click_page('.tab .name[data-acceptance="tab"]')
        ed.wait_title('^' + re.escape(name) + '( \u2022)? ')

    def test_editing_commands_by_key_and_from_the_menu_undo_in_one_step(self):
        ed = self.editor(*self.FILES, files=self.FILES)
        for how in ('key', 'menu'):
            for name, file, text, (anchor, head), typed, want in EDITS:
                if how == 'menu' and name in FORMATTING and not file.endswith('.md'):
                    continue  # the menu offers formatting in Markdown only
                with self.subTest(how=how, command=name, file=file, text=text):
                    with self.step('%s in %s by %s' % (label(name), file, how)):
                        self.show(ed, file)
                        ed.run_js(harness.set_text(text))
                        ed.run_js(select(anchor, head))
                        ed.wait_text(text)
                        ed.focus()
                        if how == 'key':
                            ed.key(KEYS[name])
                        else:
                            self.choose(ed, name)
                        if typed:
                            ed.type(typed)
                        ed.wait_text(want)
                    if typed or want == text:
                        continue
                    with self.step('one Ctrl+Z takes %s back' % label(name)):
                        ed.key('ctrl+z')
                        ed.wait_text(text)

    def test_whole_document_commands_on_many_lines_undo_in_one_step(self):
        lines = ['let v%d = %d;' % (i, i) if i % 7 else '' for i in range(25000)]
        text = '\n'.join(lines) + '\n'
        ed = self.editor('many.js', files={'many.js': text})
        steps = [
            ('indent', 'ctrl+bracketright', '\n'.join('    ' + l for l in lines) + '\n'),
            ('outdent', 'ctrl+bracketleft', text),
            ('toggle_comment', 'ctrl+slash', '\n'.join('// ' + l if l else l for l in lines) + '\n'),
        ]
        with self.step('select all'):
            ed.key('ctrl+a')
        for name, key, want in steps:
            before = ed.text()
            with self.step('%s over %d lines' % (label(name), len(lines))):
                ed.key(key)
                ed.wait_js('%s.state.doc.toString() === %s' % (VIEW, json.dumps(want)), 'every line changed',
                           show='%s.state.doc.line(2).text' % VIEW)
                self.assertEqual(ed.js('(({from, to}) => [from, to])(%s.state.selection.main)' % VIEW),
                                 [0, len(want)], 'the whole text stays selected')
        with self.step('one Ctrl+Z takes the comment back, the next the outdent'):
            ed.key('ctrl+z')
            ed.wait_text(text)
            ed.key('ctrl+z')
            ed.wait_js('%s.state.doc.line(1).text === %s' % (VIEW, json.dumps('    ' + lines[0])), 'the indent back')
        with self.step('the saved file has every change'):
            ed.key('ctrl+y', 'ctrl+y', 'ctrl+s')
            ed.wait_file('many.js', steps[2][2])

    def test_several_cursors_and_back_to_one(self):
        ed = self.editor('a.txt', files={'a.txt': 'ab\ncd\nef\n'})
        with self.step('two cursors below the first, from the key and from the menu'):
            ed.run_js(select(0, 0))
            ed.key('ctrl+alt+Down')
            self.choose(ed, 'add_cursor')
            ed.wait_js('%s.state.selection.ranges.length === 3' % VIEW, 'three cursors')
            harness.poll(ed.status, lambda s: '3 ' + label('cursors') in s, harness.WAIT, 'the status to count them')
        with self.step('%s from the menu, then Escape after adding one again' % label('single_cursor')):
            self.choose(ed, 'single_cursor')
            ed.wait_js('%s.state.selection.ranges.length === 1' % VIEW, 'one cursor')
            ed.key('ctrl+alt+Down')
            ed.wait_js('%s.state.selection.ranges.length === 2' % VIEW, 'two cursors')
            ed.key('Escape')
            ed.type('Y')
            ed.wait_typed('Y')
            self.assertEqual(ed.text().count('Y'), 1, ed.text())

    def test_shortcuts_are_named_for_assistive_technology(self):
        ed = self.editor('a.md', files={'a.md': '# A\n'})
        self.open_menu(ed)
        shown = ed.js('[...document.querySelectorAll(".menu button")].map((b) => [b.querySelector("span").textContent,'
                      ' b.getAttribute("aria-keyshortcuts"), b.querySelector("kbd") && b.querySelector("kbd").textContent])')
        named = {text: (keys, symbols) for text, keys, symbols in shown}
        self.assertEqual(named[label('duplicate_line')], ('Control+D', '\u2303D'))
        self.assertEqual(named[label('add_cursor')], ('Control+Alt+ArrowDown', '\u2303\u2325\u2193'))
        self.assertEqual(named[label('heading')], ('Control+Shift+H', '\u2303\u21e7H'))
        self.assertEqual(named[label('single_cursor')], ('Escape', '\u238b'))
        self.assertEqual(ed.js('document.querySelector(".cm-content").getAttribute("aria-label")'), label('editor'))
        active = 'document.activeElement.querySelector("span") && document.activeElement.querySelector("span").textContent'
        with self.step('the menu is worked with keys: its first item has the focus, End and Up move, Escape closes'):
            self.assertEqual(ed.js(active), label('save_all'))
            ed.key('End', 'Up')
            self.assertEqual(ed.js(active), label('code'))
            ed.key('Escape')
            ed.wait_js('document.querySelector(".menu").hidden', 'the menu closed by Escape')
        with self.step('Return chooses: the last item turns focus mode on'):
            self.open_menu(ed)
            ed.key('End', 'Return')
            ed.wait_js('document.getElementById("workspace").classList.contains("focus-mode")', 'focus mode')
            ed.key('Escape')
            ed.wait_js('!document.getElementById("workspace").classList.contains("focus-mode")', 'focus mode left')
        with self.step('a plain text document offers no Markdown formatting'):
            ed.click_page('.toolbar button[aria-label="%s"]' % label('new_doc'))
            self.open_menu(ed)
            texts = ed.js('[...document.querySelectorAll(".menu button span")].map((s) => s.textContent)')
            self.assertNotIn(label('bold'), texts)
            self.assertIn(label('toggle_comment'), texts)

    def test_save_all_close_all_duplicate_and_revert(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'first\n', 'b.txt': 'second\n'})
        with self.step('edit both documents, then %s from the menu' % label('save_all')):
            for name in ('a.txt', 'b.txt'):
                self.show(ed, name)
                ed.key('ctrl+End')
                ed.type('more')
                ed.wait_title(re.escape(title_of(name, dirty=True)))
            self.choose(ed, 'save_all')
            ed.wait_file('a.txt', 'first\nmore')
            ed.wait_file('b.txt', 'second\nmore')
            ed.wait_title(re.escape(title_of('b.txt')))
        with self.step('%s: the copy is a new unsaved document with the copy\'s name' % label('duplicate_doc')):
            self.show(ed, 'a.txt')
            self.choose(ed, 'duplicate_doc')
            copy = 'a %s.txt' % label('copy_name')
            ed.wait_title(re.escape(title_of(copy, dirty=True)))
            self.assertEqual(ed.text(), 'first\nmore')
        with self.step('%s: the edit is gone and the file read again' % label('restore')):
            self.show(ed, 'b.txt')
            ed.key('ctrl+End')
            ed.type(' lost')
            ed.wait_typed(' lost')
            self.choose(ed, 'restore')
            self.assertEqual(ed.wait_prompt('confirm_revert')['buttons'], [label('restore'), label('cancel')])
            ed.click_prompt('restore')
            ed.wait_text('second\nmore')
            ed.wait_title(re.escape(title_of('b.txt')))
        with self.step('%s: one prompt names the unsaved documents; Cancel keeps them all' % label('close_all')):
            self.show(ed, 'a.txt')
            ed.type('x')
            self.choose(ed, 'close_all')
            p = ed.wait_prompt('confirm_close')
            subjects = ed.js('[...document.querySelectorAll(".dialog .subjects li")].map((l) => l.textContent)')
            self.assertEqual(sorted(subjects), sorted(['a.txt', copy]))
            ed.click_prompt('cancel')
            ed.wait_no_prompt()
            self.assertEqual(len(ed.tabs()), 3)
        with self.step('%s again and Discard: one empty document is left, the files as saved' % label('close_all')):
            self.choose(ed, 'close_all')
            ed.wait_prompt('confirm_close')
            ed.click_prompt('discard')
            harness.poll(ed.tabs, lambda t: len(t) == 1 and not t[0].endswith('\u2022'), harness.WAIT,
                         'one clean tab')
            self.assertEqual(ed.text(), '')
            self.assertEqual(ed.read('a.txt'), b'first\nmore')
        with self.step('the closed documents can be reopened'):
            ed.key('ctrl+shift+t')
            harness.poll(ed.tabs, lambda t: len(t) == 2, harness.WAIT, 'a reopened tab')

    def test_line_ending_and_byte_order_mark_are_chosen_saved_and_undone(self):
        ed = self.editor('lines.txt', files={'lines.txt': 'a\nb\n'})
        path = ed.files / 'lines.txt'

        def pick(key, presses):
            """Opens a status line choice with a click and moves to an option with the keys."""
            ed.click_page('.status select[aria-label="%s"]' % label(key))
            harness.poll(harness.popups, bool, harness.WAIT, 'the choices to open')
            ed.key(*presses, 'Return')
            harness.poll(harness.popups, lambda p: not p, harness.WAIT, 'the choices to close')

        with self.step('choose %s: the document is unsaved, and its save writes CR LF' % label('crlf')):
            pick('line_ending', ['Down'])
            ed.wait_title(re.escape(title_of('lines.txt', dirty=True)))
            ed.key('ctrl+s')
            ed.wait_file('lines.txt', b'a\r\nb\r\n')
            self.assertEqual(hex_of(path), '610d0a620d0a')
        with self.step('choose %s: the save writes the mark first' % label('bom')):
            pick('encoding', ['Down'])
            ed.wait_title(re.escape(title_of('lines.txt', dirty=True)))
            ed.key('ctrl+s')
            ed.wait_file('lines.txt', b'\xef\xbb\xbfa\r\nb\r\n')
            self.assertEqual(hex_of(path), 'efbbbf610d0a620d0a')
        with self.step('undo both choices: the status line shows LF and UTF-8, and the save writes them'):
            ed.key('ctrl+z', 'ctrl+z')
            harness.poll(lambda: ed.js('[...document.querySelectorAll(".status select")].map((s) => s.value)'),
                         lambda v: v[1:] == ['lf', 'utf8'], harness.WAIT, 'LF and UTF-8 chosen again')
            ed.wait_title(re.escape(title_of('lines.txt', dirty=True)))
            ed.key('ctrl+s')
            ed.wait_file('lines.txt', b'a\nb\n')
            self.assertEqual(hex_of(path), '610a620a')

    def test_choosing_the_ending_of_a_mixed_file_writes_it_at_every_break(self):
        ed = self.editor('mixed.txt', files={'mixed.txt': b'a\r\nb\nc\r\n'})
        with self.step('choose %s for a file of mostly CR LF' % label('lf')):
            ed.click_page('.status select[aria-label="%s"]' % label('line_ending'))
            harness.poll(harness.popups, bool, harness.WAIT, 'the choices to open')
            ed.key('Up', 'Return')
            ed.wait_title(re.escape(title_of('mixed.txt', dirty=True)))
            ed.key('ctrl+s')
            ed.wait_file('mixed.txt', b'a\nb\nc\n')
        with self.step('undo: the save writes each break as it was read'):
            ed.key('ctrl+z')
            ed.wait_title(re.escape(title_of('mixed.txt', dirty=True)))
            ed.key('ctrl+s')
            ed.wait_file('mixed.txt', b'a\r\nb\nc\r\n')
            self.assertEqual(hex_of(ed.files / 'mixed.txt'), '610d0a620a630d0a')

    def test_focus_mode_shows_the_text_alone(self):
        ed = self.editor('f.md', files={'f.md': '# Focus\n'})
        shown = ('[".header", ".sidebar", ".status"].map((s) => getComputedStyle(document.querySelector(s)).display'
                 ' !== "none")')
        for enter, leave in (('button', 'escape'), ('menu', 'button')):
            with self.step('enter focus mode by its %s' % enter):
                if enter == 'button':
                    ed.click_page('.toolbar button[aria-label="%s"]' % label('focus'))
                else:
                    self.choose(ed, 'focus')
                harness.poll(lambda: ed.js(shown), lambda v: v == [False, False, False], harness.WAIT,
                             'the bars and the sidebar hidden')
                self.assertEqual(ed.js('document.querySelector(".exit-focus").textContent'), label('exit_focus'))
            with self.step('the text still takes keys'):
                ed.key('ctrl+End')
                ed.type(enter)
                ed.wait_typed(enter)
            with self.step('leave it by %s' % leave):
                if leave == 'escape':
                    ed.key('Escape')
                else:
                    ed.click_page('.exit-focus')
                harness.poll(lambda: ed.js(shown), lambda v: v == [True, True, True], harness.WAIT,
                             'the bars back')
                self.assertEqual(ed.focused(), 'editor')

    def test_highlights_are_marked_kept_and_bounded(self):
        ed = self.editor('code.js', files={'code.js': 'const alpha = "beta" + alphabet;\n'})
        marks = '[...document.querySelectorAll(".cm-content .cm-highlight")].map((e) => e.textContent)'
        with self.step('type names into %s' % label('highlights')):
            ed.click_page('.toolbar button[aria-label="%s"]' % label('settings'))
            ed.click_page('.panel.settings input[aria-label="%s"]' % label('highlights'))
            ed.type('alpha, beta')
            ed.key('Tab')
            harness.poll(lambda: ed.js(marks), lambda m: m == ['alpha', 'beta'], harness.WAIT,
                         'whole-word marks on alpha and beta, not on alphabet')
            self.assertIn(label('highlight_help'), ed.js('document.querySelector(".panel.settings").textContent'))
        with self.step('the mark is drawn'):
            x, y = ed.page_point('.cm-highlight', where=(0.5, 0.2))
            bx, by = ed.page_point('.cm-content .cm-line', where=(0.95, 0.2))
            gx, gy, _, _ = ed.geometry()
            shot = harness.screen.grab()
            self.assertNotEqual(shot.pixel(gx + int(x), gy + int(y)), shot.pixel(gx + int(bx), gy + int(by)))
        with self.step('a colour left to the theme follows it'):
            keyword = '.panel.settings input[aria-label="%s"]' % label('keyword')
            self.assertEqual(ed.js('document.querySelector(%s).value' % json.dumps(keyword)), '#770088')
            ed.run_js('(s => { s.value = "midnight"; s.dispatchEvent(new Event("change")); })'
                      '(document.querySelector(".panel.settings select"))')
            harness.poll(lambda: ed.js('document.querySelector(%s).value' % json.dumps(keyword)),
                         lambda v: v == '#ff7b72', harness.WAIT, 'the midnight keyword colour')
            ed.run_js('(s => { s.value = "system"; s.dispatchEvent(new Event("change")); })'
                      '(document.querySelector(".panel.settings select"))')
        with self.step('pick a keyword colour in the colour chooser'):
            ed.click_page('.panel.settings input[aria-label="%s"]' % label('keyword'))
            dialog = harness.poll(lambda: harness.windows('^Select Color$'), bool, harness.WAIT, 'the colour chooser')[0]
            # The palette's first swatch, then the dialog's Select button in its corner.
            _, _, dw, dh = harness.window_geometry(dialog)
            harness.xdo('mousemove', '--window', dialog, 30, 25, 'click', 1)
            harness.xdo('mousemove', '--window', dialog, dw - 30, dh - 18, 'click', 1)
            harness.poll(lambda: harness.windows('^Select Color$'), lambda w: not w, harness.WAIT, 'the chooser closed')
            chosen = ed.js('document.querySelector(".panel.settings input[aria-label=\\"%s\\"]").value' % label('keyword'))
            harness.poll(lambda: ed.js('getComputedStyle(document.querySelector(".cm-content .tok-keyword")).color'),
                         lambda c: c == 'rgb(%d, %d, %d)' % tuple(int(chosen[i:i + 2], 16) for i in (1, 3, 5)),
                         harness.WAIT, 'the keyword drawn in %s' % chosen)
        with self.step('a list past the bounds is cut to them; the settings stay under 8 KiB'):
            field = '.panel.settings input[aria-label="%s"]' % label('highlights')
            # The chooser's window had the keys: the editor's window takes them back.
            ed.focus()
            ed.click_page(field)
            ed.wait_js('document.activeElement === document.querySelector(%s)' % json.dumps(field), 'the field focused')
            # Pasted, as a long list would be.
            self.clipboard.seed(' '.join('n%02d' % i + 'x' * 60 for i in range(20)))
            ed.key('ctrl+a', 'ctrl+v')
            ed.wait_js('document.querySelector(%s).value.length === 1050' % json.dumps(field),
                       'the field full to its length', show='document.querySelector(%s).value.length' % json.dumps(field))
            ed.key('Return')
            harness.poll(lambda: ed.defaults().get('editor.settings.v1'), lambda v: v is not None and 'n13' in str(v),
                         harness.WAIT, 'the names stored')
            stored = ed.defaults()['editor.settings.v1']
            names = (json.loads(stored) if isinstance(stored, str) else stored)['highlights']
            self.assertLessEqual(sum(map(len, names)), 1000)
            self.assertEqual(len(names), 15)
            self.assertLess(len(json.dumps(stored, separators=(',', ':')).encode()), 8192)
        with self.step('restart: the names and the colour hold'):
            ed.kill()
            ed.start(ed.files / 'code.js')
            ed.run_js(harness.set_text('n00' + 'x' * 60 + ' n15' + 'x' * 60))
            harness.poll(lambda: ed.js(marks), lambda m: m == ['n00' + 'x' * 60], harness.WAIT, 'the kept name marked')


class Labels(harness.EditorCase):
    KEYS = ['save_all', 'close_all', 'duplicate_doc', 'restore', 'add_cursor', 'single_cursor', 'duplicate_line',
            'toggle_comment', 'select_all', 'indent', 'outdent', 'bold', 'italic', 'link', 'heading', 'code', 'focus']

    def test_both_catalogs_name_every_feature(self):
        for locale, catalog in (('en', harness.APP),
                                ('fr', harness.read_catalog(harness.REPO / 'libs/zoxapp/res/catalog/fr/app.ftl'))):
            with self.subTest(locale=locale), self.step('the page in %s' % locale):
                ed = self.editor('a.md', files={'a.md': '# A\n'}, env={'ZOX_LOCALE': locale})
                ed.click_page('.toolbar button.actions')
                items = ed.js('[...document.querySelectorAll(".menu button span")].map((s) => s.textContent)')
                self.assertEqual(items, [catalog[k] for k in self.KEYS])
                named = ed.js('[...document.querySelectorAll("[aria-label]")].map((e) => e.getAttribute("aria-label"))')
                for key in ('file_actions', 'focus', 'line_ending', 'encoding', 'editor', 'highlights',
                            'highlight_color', 'keyword', 'string_color'):
                    self.assertIn(catalog[key], named, key)
                texts = ed.js('document.body.textContent')
                for key in ('exit_focus', 'highlight_help', 'lf', 'crlf', 'cr', 'utf8', 'bom'):
                    self.assertIn(catalog[key], texts, key)


if __name__ == '__main__':
    harness.main()
