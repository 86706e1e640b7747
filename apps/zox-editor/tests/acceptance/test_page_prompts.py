"""The page's prompts as a user meets them: drawn above the text, taking the
clicks and keys meant for them and nothing behind them, saying what they are
about, with the default answer focused and ringed."""

import re

import harness
from harness import label, title_of

LINES = ''.join('line %d of the notes\n' % n for n in range(1, 31))
CURSOR = harness.cursor()


class Prompts(harness.EditorCase):
    # how the user asks to close, the prompt's message key, what Discard does
    WAYS = [
        ("the tab's close button", 'confirm_close', 'closes the tab'),
        ('File \u25b8 Close document', 'confirm_close', 'closes the tab'),
        ('Ctrl+W', 'confirm_close', 'closes the tab'),
        ('Ctrl+Q', 'unsaved', 'quits'),
    ]

    def ask(self, ed, way):
        if way.startswith('the tab'):
            ed.click_page('.tab.current .close')
        elif way.startswith('File'):
            ed.menu('file_menu', 'close')
        else:
            ed.key(way.lower())

    def test_a_prompt_over_the_text_takes_its_clicks_and_keys_and_blocks_the_page(self):
        for way, message, discard in self.WAYS:
            with self.subTest(way):
                ed = self.editor('notes.md', files={'notes.md': LINES})
                with self.step('make the 30-line document unsaved'):
                    ed.click_page('.cm-content > .cm-line:nth-child(9)', where=(0.9, 0.5))
                    ed.key('End')
                    ed.type('abc')
                    ed.wait_title('^' + re.escape(title_of('notes.md', dirty=True)) + '$')
                    ed.wait_js('%s.endsWith("abc")' % harness.line(8),
                               'the typed text on line 9')
                    cursor = ed.js(CURSOR)
                with self.step('ask to close by %s' % way):
                    self.ask(ed, way)
                    prompt = ed.wait_prompt(message)
                    self.assertEqual(prompt['buttons'], [label('save'), label('discard'), label('cancel')])
                    self.assertEqual(prompt['focused'], label('save'))
                with self.step('the prompt is drawn above the text where its buttons are'):
                    hit = ed.js('(() => { const b = document.querySelector(".dialog .choices button:last-child");'
                                ' const r = b.getBoundingClientRect();'
                                ' return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b; })()')
                    self.assertTrue(hit, 'something else is drawn over the Cancel button')
                with self.step('keys typed while it is open reach no text behind it'):
                    ed.type('zz')
                    self.assertEqual(ed.text(), LINES.replace('line 9 of the notes', 'line 9 of the notesabc'))
                with self.step('Tab keeps the focus among its buttons'):
                    seen = []
                    for _ in range(4):
                        ed.key('Tab')
                        seen.append(ed.prompt()['focused'])
                    self.assertEqual(seen, [label('discard'), label('cancel'), label('save'), label('discard')])
                with self.step('a click on Cancel answers it and moves no cursor behind it'):
                    ed.click_prompt('cancel')
                    ed.wait_no_prompt()
                    self.assertEqual(ed.js(CURSOR), cursor)
                    ed.wait_title('^' + re.escape(title_of('notes.md', dirty=True)) + '$')
                with self.step('asked again, a click on Discard %s' % discard):
                    self.ask(ed, way)
                    ed.wait_prompt(message)
                    ed.click_prompt('discard')
                    if discard == 'quits':
                        self.assertEqual(ed.wait_exit(10), 0)
                    else:
                        ed.wait_no_prompt()
                        ed.wait_js('![...document.querySelectorAll(".tab .name")].some(b => b.textContent.startsWith("notes.md"))',
                                   'the tab to be gone', show='document.querySelector(".tabs").textContent')
                        self.assertEqual(ed.read('notes.md'), LINES.encode())
                ed.kill()

    def test_a_prompt_names_what_it_is_about(self):
        ed = self.editor('a.txt', 'b.txt', 'c.txt', files={'a.txt': 'alpha\n', 'b.txt': 'beta\n', 'c.txt': 'gamma\n'})
        with self.step('change a.txt and b.txt, then bring c.txt to the front'):
            for name in ('a.txt', 'b.txt'):
                ed.click_page('.tab .name[aria-label^="%s"]' % name)
                ed.wait_title('^' + re.escape(title_of(name)) + '$')
                ed.click_text_end()
                ed.type('!')
                ed.wait_title('^' + re.escape(title_of(name, dirty=True)) + '$')
            ed.click_page('.tab .name[aria-label^="c.txt"]')
            ed.wait_title('^' + re.escape(title_of('c.txt')) + '$')
        subjects = 'document.querySelector(".dialog .subjects") && document.querySelector(".dialog .subjects").textContent'
        with self.step("closing a.txt's tab from the back names a.txt"):
            ed.click_page('.tab:first-child .close')
            p = ed.wait_prompt('confirm_close')
            self.assertEqual(p['message'], label('confirm_close'))
            self.assertEqual(ed.js(subjects), 'a.txt')
            ed.key('Escape')
            ed.wait_no_prompt()
        with self.step('quitting lists every unsaved document'):
            ed.key('ctrl+q')
            ed.wait_prompt('unsaved')
            self.assertEqual(ed.js(subjects), 'a.txtb.txt')
        with self.step('its default button has the focus and a ring in every theme'):
            self.assertEqual(ed.prompt()['focused'], label('save'))
            ring = ('(() => { const b = document.activeElement; const s = getComputedStyle(b);'
                    ' const bg = getComputedStyle(b.closest(".dialog")).backgroundColor;'
                    ' return s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 1 && s.outlineColor !== bg; })()')
            for theme in ('daylight', 'midnight', 'sepia', 'forest'):
                ed.run_js('document.documentElement.dataset.theme = %r' % theme)
                self.assertTrue(ed.js(ring), 'no focus ring on the default button in the %s theme' % theme)


class Find(harness.EditorCase):
    TEXT = 'tide one\ntide two\nno match here\ntide three tide four\nlast tide\n'

    def count(self, ed):
        return ed.js('document.querySelector(".bar.find .count").textContent')

    def test_find_marks_every_match_and_shows_the_current_one(self):
        ed = self.editor('tides.txt', files={'tides.txt': self.TEXT})
        matches = label('matches')
        with self.step('Ctrl+F and type the word'):
            ed.key('ctrl+f')
            ed.wait_js('document.activeElement === document.querySelector(".bar.find input")', 'the focus in the find field')
            ed.type('tide')
            harness.poll(lambda: self.count(ed), lambda c: c == '1/5 ' + matches, 5, 'the count "1/5 %s"' % matches)
        with self.step('only the find bar shows, each of its items whole'):
            self.assertEqual(ed.js('document.querySelector(".bar.goto").offsetHeight'), 0)
            for row in (1, 2):
                self.assertEqual(ed.js(Narrow.WHOLE % ('".bar.find .row:nth-child(%d)"' % row,
                                                       '".bar.find .row:nth-child(%d) > *"' % row)), [])
            self.assertEqual(ed.js('[...document.querySelectorAll(".bar.find .row > *")].filter(e =>'
                                   ' e.getBoundingClientRect().top >= e.parentElement.getBoundingClientRect().bottom).length'), 0,
                             'an item of the find bar is out of view at the usual window size')
        with self.step('every match is marked, the current one is selected'):
            self.assertEqual(ed.js('document.querySelectorAll(".cm-content .cm-search-match").length'), 5)
            self.assertEqual(ed.selection(), 'tide')
            self.assertEqual(ed.js('document.querySelectorAll(".cm-content .cm-search-current").length'), 1)
        with self.step('a mark is drawn: its pixels differ from the plain background'):
            x, y = ed.page_point('.cm-content > .cm-line:nth-child(5) .cm-search-match', where=(0.1, 0.15))
            bx, by = ed.page_point('.cm-content > .cm-line:nth-child(3)', where=(0.9, 0.15))
            gx, gy, _, _ = ed.geometry()
            shot = harness.screen.grab()
            self.assertNotEqual(shot.pixel(gx + int(x), gy + int(y)), shot.pixel(gx + int(bx), gy + int(by)))
        with self.step('Enter goes to the next match and the bar says which'):
            ed.key('Return')
            harness.poll(lambda: self.count(ed), lambda c: c == '2/5 ' + matches, 5, 'the count "2/5 %s"' % matches)
            self.assertEqual(ed.cursor('from')['line'], 1)
        with self.step('the bar closes with its Cancel button, labelled so'):
            names = ed.js('[...document.querySelectorAll(".bar.find button")].map(b => b.textContent)')
            self.assertIn(label('cancel'), names)
            self.assertNotIn(label('close'), names)

    # the find bar's control that has the focus when Escape is pressed
    CONTROLS = [
        ('the find field', '.bar.find input[type="search"]'),
        ('the match-case box', '.bar.find label:nth-of-type(1) input'),
        ('the next button', '.bar.find button:nth-of-type(2)'),
        ('the replace field', '.bar.find input[type="text"]'),
    ]

    def test_escape_closes_the_find_bar_from_any_of_its_controls(self):
        ed = self.editor('tides.txt', files={'tides.txt': self.TEXT})
        for what, selector in self.CONTROLS:
            with self.step('Escape in %s' % what):
                ed.key('ctrl+f')
                ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar')
                ed.click_page(selector)
                ed.wait_js('document.activeElement === document.querySelector(%r)' % selector, 'the focus in %s' % what)
                ed.key('Escape')
                ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')
                ed.wait_js('!!document.activeElement.closest(".cm-editor")', 'the focus back in the text')
        with self.step('the text is as it was'):
            self.assertEqual(ed.text(), self.TEXT)


class Shown(harness.EditorCase):
    def test_the_status_line_and_sidebar_show_no_stray_text(self):
        ed = self.editor('a.txt', files={'a.txt': 'one two\n'})
        with self.step('one cursor, no selection: no item is printed as "null"'):
            items = ed.js('[...document.querySelectorAll(".status > *")].map(e => e.textContent)')
            self.assertFalse(any('null' in i for i in items), items)
            self.assertNotIn(label('cursors'), ' '.join(items))
            self.assertNotIn(label('selection'), ' '.join(items))
        ed = self.editor()
        with self.step('a first start with no file: nothing says the editor failed'):
            ed.wait_js('document.querySelector(".sidebar").textContent.includes(%r)' % label('recent'), 'the recent section')
            self.assertNotIn(label('unavailable'), ed.js('document.body.textContent'))

    def test_a_settings_write_that_fails_says_the_settings_were_not_kept(self):
        ed = self.editor(start=False)
        # A file where the user defaults' folder goes: every write of them fails.
        ed.defaults_path.parent.parent.mkdir(parents=True, exist_ok=True)
        ed.defaults_path.parent.write_text('not a folder')
        ed.start()
        with self.step('change the font size in the settings panel'):
            ed.key('ctrl+comma')
            ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel')
            ed.click_page('.panel.settings input[type="number"]')
            ed.key('ctrl+a')
            ed.type('20\n')
        with self.step('a notice says it was not saved, not that the editor could not start'):
            notices = 'JSON.stringify([...document.querySelectorAll(".notice")].map(n => n.textContent))'
            harness.poll(lambda: ed.js(notices), lambda n: label('save_error') in n, 5,
                         'a notice %r' % label('save_error'))
            self.assertNotIn(label('unavailable'), ed.js(notices))
        with self.step('the notice is drawn over the lines of text, not under them'):
            ed.run_js(harness.set_text(('word ' * 60 + '\n') * 60))
            # Notices take no pointer; for this look only, they do.
            top = ed.js('(() => { const n = document.querySelector(".notice"); n.parentElement.style.pointerEvents = "auto";'
                        ' const r = n.getBoundingClientRect(); const hit = document.elementFromPoint(r.x + 4, r.y + r.height / 2);'
                        ' n.parentElement.style.pointerEvents = ""; return hit && hit.className; })()')
            self.assertEqual(top, 'notice')


class Narrow(harness.EditorCase):
    WHOLE = ('(() => { const bar = document.querySelector(%s).getBoundingClientRect();'
             ' return [...document.querySelectorAll(%s)].filter(e => { const r = e.getBoundingClientRect();'
             ' const shown = r.top < bar.bottom - 1;'
             ' return shown && (r.bottom > bar.bottom + 0.5 || r.right > bar.right + 0.5 || e.getClientRects().length > 1); })'
             '.map(e => e.textContent); })()')
    # Items that wrapped below their bar, out of view.
    BELOW = ('(() => { const bar = document.querySelector(%s).getBoundingClientRect();'
             ' return [...document.querySelectorAll(%s)].filter(e => e.getBoundingClientRect().top >= bar.bottom - 1)'
             '.map(e => e.textContent || e.getAttribute("aria-label")); })()')

    def test_a_narrow_window_keeps_items_whole_and_in_view(self):
        ed = self.editor('a.txt', files={'a.txt': 'one two three\n'}, env={'ZOX_WINDOW': '640x480'})
        with self.step('the status line: every item whole, what does not fit on a row below, in view'):
            self.assertEqual(ed.js(self.WHOLE % ('".status"', '".status > *"')), [])
            self.assertEqual(ed.js(self.BELOW % ('".status"', '".status > *"')), [])
        with self.step('the find bar: rows for finding and for replacing, each item whole and in view'):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar')
            for row in (1, 2):
                self.assertEqual(ed.js(self.WHOLE % ('".bar.find .row:nth-child(%d)"' % row,
                                                     '".bar.find .row:nth-child(%d) > *"' % row)), [])
                self.assertEqual(ed.js(self.BELOW % ('".bar.find .row:nth-child(%d)"' % row,
                                                     '".bar.find .row:nth-child(%d) > *"' % row)), [])
            self.assertTrue(ed.js('document.elementFromPoint(...(r => [r.x + r.width / 2, r.y + r.height / 2])'
                                  '(document.querySelector(".bar.find input").getBoundingClientRect()))'
                                  ' === document.querySelector(".bar.find input")'), 'the find field takes no click')
        with self.step('its close button stays in view'):
            self.assertTrue(ed.js('(() => { const b = document.querySelector(".bar.find .dismiss").getBoundingClientRect();'
                                  ' return b.right <= innerWidth && b.width > 0; })()'))


class Tooltips(harness.EditorCase):
    def test_a_tooltip_covers_neither_the_find_bar_nor_the_text(self):
        ed = self.editor('a.txt', files={'a.txt': 'one two three\n'})
        with self.step('open the find bar and rest the pointer on the Find button'):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar')
            x, y = ed.page_point('.toolbar button[aria-label="%s"]' % label('find'))
            ed.move(x, y)
            ed.move(x + 1, y)
            ed.wait_js('!document.querySelector(".tip").hidden', 'a tooltip', timeout=5)
            self.assertEqual(ed.js('document.querySelector(".tip").textContent'), label('find'))
        with self.step('no tooltip window is over the page, and the page tooltip is clear of the bar and text'):
            gx, gy, _, _ = ed.geometry()
            ox, oy = ed.page_offset()
            page_top = gy + oy
            self.assertEqual([p for p in harness.popups() if p[1] + p[3] > page_top], [])
            overlap = ('(() => { const t = document.querySelector(".tip").getBoundingClientRect();'
                       ' return [".bar.find", ".surface"].filter(s => { const r = document.querySelector(s).getBoundingClientRect();'
                       ' return t.left < r.right && r.left < t.right && t.top < r.bottom && r.top < t.bottom; }); })()')
            self.assertEqual(ed.js(overlap), [])
        with self.step('a key press puts the tooltip away'):
            ed.key('shift')
            ed.wait_js('document.querySelector(".tip").hidden', 'the tooltip to hide')



class Steady(harness.EditorCase):
    def test_typing_leaves_the_tabs_and_sidebar_under_the_pointer_in_place(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'alpha\n', 'b.txt': 'beta\n'})
        with self.step('type into b.txt until it is marked unsaved'):
            ed.click_text_end()
            ed.type('x')
            ed.wait_title('^' + re.escape(title_of('b.txt', dirty=True)) + '$')
            # The title and the tab show it at once, the sidebar's list after a pause.
            ed.wait_js('document.querySelector(".sidebar li.current button").textContent.endsWith("\u2022")',
                       'the sidebar to mark b.txt unsaved')
            ed.run_js('window.__held = [document.querySelector(".tab .name"), document.querySelector(".sidebar li button")]')
        with self.step('more typing rebuilds neither, so a click on them is not lost'):
            ed.type('yz')
            ed.wait_text('beta\nxyz')
            # The status line follows the typing once the page has drawn it again.
            harness.poll(lambda: ed.js('document.querySelector(".status").textContent'),
                         lambda t: ('8 ' + label('characters')) in t, 5, 'the status to count 8 characters')
            self.assertTrue(ed.js('window.__held.every(e => e.isConnected)'), 'the tab or sidebar was built again')
        with self.step('a click on the other tab right after typing switches to it'):
            ed.type('!')
            ed.click_page('.tab:first-child .name')
            ed.wait_title('^' + re.escape(title_of('a.txt')) + '$')


if __name__ == '__main__':
    harness.main()
