"""Narrow windows and many tabs: every control stays where the user can reach it."""

import json
import re

import harness
from harness import label, title_of

# Where the element marked data-reach="n" is drawn: inside the viewport, a
# button's label not cut, and is it what the page draws at its centre; and the
# panel that scrolls it, if any.
PROBE = ('(() => { const e = document.querySelector(\'[data-reach="%d"]\'); const r = e.getBoundingClientRect();'
         ' const x = r.x + r.width / 2, y = r.y + r.height / 2; const top = document.elementFromPoint(x, y);'
         ' const inside = r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;'
         ' const panel = e.closest(".panel.settings"); const p = panel && panel.getBoundingClientRect();'
         ' const whole = e.tagName !== "BUTTON" || e.scrollWidth <= e.clientWidth + 1;'
         ' return {inside, whole, shown: inside && whole && !!top && (top === e || e.contains(top)),'
         ' what: e.outerHTML.slice(0, 120),'
         ' panel: p && panel.scrollHeight > panel.clientHeight ? [p.x + p.width / 2, p.y + p.height / 2] : null}; })()')


def mark(ed, selector):
    """Marks every control the selector finds (set-up only) and returns how many there are."""
    return ed.js('[...document.querySelectorAll(%s)].map((e, i) => { e.dataset.reach = i; return i; }).length'
                 % json.dumps(selector))


def reach(ed, n):
    """Brings marked control n into view as a user would (the wheel over its
    panel, when the panel scrolls) and returns its probe once it is drawn."""
    seen = ed.js(PROBE % n)
    for _ in range(20):
        if seen['shown'] or not seen['panel']:
            break
        ox, oy = ed.page_offset()
        ed.move(ox + seen['panel'][0], oy + seen['panel'][1])
        harness.xdo('click', '5')
        seen = harness.poll(lambda: ed.js(PROBE % n), lambda v: v is not None, harness.WAIT, 'the probe')
    if not seen['shown']:
        raise harness.Unmet('the control to be drawn inside the window where the user would click it', seen)
    return seen


def control(text):
    """A find-bar control by its catalog label: a button, or the box of a labelled check."""
    return ('[...document.querySelectorAll(".bar.find button, .bar.find label")]'
            '.find(e => e.textContent.trim() === %s)' % json.dumps(label(text)))


class NarrowWindow(harness.EditorCase):
    TEXT = 'Tide tide TIDE tidal\n'

    def click_control(self, ed, key):
        """Clicks a find-bar control where it is drawn (a check by its box)."""
        ed.run_js('const e = %s; (e.querySelector("input") || e).dataset.reach = "click"' % control(key))
        ed.click_page('[data-reach="click"]')
        ed.run_js('document.querySelector(\'[data-reach="click"]\').removeAttribute("data-reach")')

    def test_every_find_bar_control_is_in_the_window_and_takes_its_click(self):
        ed = self.editor('t.txt', files={'t.txt': self.TEXT}, env={'ZOX_WINDOW': '640x480'})
        with self.step('Ctrl+F and a word: the first of three matches is selected'):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
            ed.type('tide')
            ed.wait_js('%s === "Tide"' % harness.SELECTION, 'the first match selected', show=harness.SELECTION)
        with self.step('every control of the bar and of the status line is drawn inside the window'):
            count = mark(ed, '.bar.find input, .bar.find button, .status select')
            self.assertGreaterEqual(count, 13)
            for n in range(count):
                reach(ed, n)
        with self.step('%s and %s move between the matches' % (label('next'), label('previous'))):
            self.click_control(ed, 'next')
            ed.wait_js('%s.ch === 5' % harness.cursor('from'), 'the second match selected',
                       show=harness.cursor('from'))
            self.click_control(ed, 'previous')
            ed.wait_js('%s.ch === 0' % harness.cursor('from'), 'the first match selected again',
                       show=harness.cursor('from'))
        for key in ('match_case', 'whole_word', 'regex'):
            with self.step('a click on %s checks it, another one clears it' % label(key)):
                box = '(%s).querySelector("input").checked' % control(key)
                self.click_control(ed, key)
                ed.wait_js(box, '%s to be checked' % label(key))
                self.click_control(ed, key)
                ed.wait_js('!' + box, '%s to be clear' % label(key))
        with self.step('%s and %s write the replacement' % (label('replace'), label('replace_all'))):
            ed.click_page('.bar.find input[aria-label="%s"]' % label('replace'))
            ed.type('sea')
            self.click_control(ed, 'replace')
            # Match case left the selection on the second match, where Replace writes.
            ed.wait_text('Tide sea TIDE tidal\n')
            self.click_control(ed, 'replace_all')
            ed.wait_text('sea sea sea tidal\n')
        with self.step('%s closes the bar' % label('cancel')):
            self.click_control(ed, 'cancel')
            ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')

    def test_with_the_settings_panel_open_every_control_can_be_reached(self):
        # Long counts make the status line wide.
        text = 'Tide tables for the harbour mouth\n' * 3000
        for size in (None, '640x480'):
            with self.subTest(size or 'default size'):
                self.settings_case(text, {'ZOX_WINDOW': size} if size else {})

    def settings_case(self, text, env):
        ed = self.editor('t.txt', files={'t.txt': text}, env=env)
        with self.step('select all, Ctrl+F, then the settings button'):
            ed.key('ctrl+a')
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
            ed.click_page('.toolbar button[aria-label="%s"]' % label('settings'))
            ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel to show')
        with self.step('every control of the find bar, the status line and the panel can be brought into view'):
            count = mark(ed, '.bar.find input, .bar.find button, .status select, .panel.settings input,'
                             ' .panel.settings select, .panel.settings button')
            self.assertGreater(count, 20)
            for n in range(count):
                reach(ed, n)
        with self.step('%s and %s take their clicks' % (label('whole_word'), label('regex'))):
            for key in ('whole_word', 'regex'):
                self.click_control(ed, key)
                ed.wait_js('(%s).querySelector("input").checked' % control(key), '%s to be checked' % label(key))


class ManyTabs(harness.EditorCase):
    NAMES = ['tide-%02d.txt' % i for i in range(30)]

    def assert_front_tab_in_view(self, ed, name):
        ed.wait_title('^' + re.escape(title_of(name)) + '$')
        box = ed.js('(() => { const s = document.querySelector(".tabs").getBoundingClientRect();'
                    ' const t = document.querySelector(".tab.current").getBoundingClientRect();'
                    ' return {strip: [s.left, s.right], tab: [t.left, t.right],'
                    ' name: document.querySelector(".tab.current .name").textContent}; })()')
        self.assertEqual(box['name'], name)
        # The strip scrolls by whole pixels.
        self.assertGreaterEqual(box['tab'][0], box['strip'][0] - 1, box)
        self.assertLessEqual(box['tab'][1], box['strip'][1] + 1, box)
        ed.page_point('.tab.current .name')

    def to_documents_list(self, ed):
        """From the find field, Shift+Tab back until the sidebar's Documents list has the focus."""
        ed.key('ctrl+f')
        ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
        inside = 'document.activeElement.closest(".sidebar section:first-child ul") !== null'
        for _ in range(80):
            if ed.js(inside):
                return
            ed.key('shift+Tab')
        raise harness.Unmet('Shift+Tab to reach the Documents list', ed.focused())

    def test_the_tab_in_front_is_always_in_view(self):
        ed = self.editor(*self.NAMES, files={n: n + '\n' for n in self.NAMES})
        with self.step('after opening 30 files the last one\'s tab is in view'):
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 30', 'thirty tabs')
            ed.wait_js('document.querySelector(".tabs").scrollWidth > document.querySelector(".tabs").clientWidth',
                       'more tabs than the strip shows at once')
            self.assert_front_tab_in_view(ed, self.NAMES[-1])
        # keys pressed in the list, the document they show
        for keys, name in ((['Home'], self.NAMES[0]), (['Down'] * 14, self.NAMES[14]), (['End', 'Up'], self.NAMES[28])):
            with self.step('Shift+Tab to the Documents list, %s, Return: %s in front, its tab in view'
                           % (' '.join(keys), name)):
                self.to_documents_list(ed)
                ed.key(*keys)
                ed.wait_js('document.activeElement.textContent === %s' % json.dumps(name),
                           'the focus on %s in the list' % name, show='document.activeElement.textContent')
                ed.key('Return')
                self.assert_front_tab_in_view(ed, name)
                ed.wait_text(name + '\n')
        with self.step('a click on the tab beside the one in front switches to it'):
            ed.click_page('.tabs .tab .name', text=self.NAMES[27])
            self.assert_front_tab_in_view(ed, self.NAMES[27])
        with self.step('the wheel over the strip brings the first tab back, and it takes its click'):
            first = ('(() => { const s = document.querySelector(".tabs").getBoundingClientRect();'
                     ' const t = document.querySelector(".tabs .tab").getBoundingClientRect();'
                     ' return t.left >= s.left - 1; })()')
            x, y = ed.page_point('.tab.current .name')
            for _ in range(60):
                if ed.js(first):
                    break
                ed.move(x, y)
                harness.xdo('click', '4')
            ed.click_page('.tabs .tab .name', text=self.NAMES[0])
            self.assert_front_tab_in_view(ed, self.NAMES[0])


if __name__ == '__main__':
    harness.main()
