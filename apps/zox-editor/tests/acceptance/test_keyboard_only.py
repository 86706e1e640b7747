"""A whole session by keys alone: the focus is always in the page, where a ring
(or the text's caret) shows it, and every region is a key away."""

import json
import re

import harness
from harness import label, title_of

# Where the keys go, as the page says: the focused element, whether the page
# has the keyboard at all, and what shows the focus there (the text's caret,
# or an outline drawn because the keyboard moved the focus).
WHERE = """(() => {
    const a = document.activeElement;
    const text = !!a && !!a.closest('.cm-editor');
    const style = a ? getComputedStyle(a) : null;
    return {
        has: document.hasFocus(),
        text,
        tag: a ? a.tagName.toLowerCase() : null,
        label: a ? (a.getAttribute('aria-label') || (a.closest('label') || a.querySelector(':scope > span') || a).textContent)
            .trim().slice(0, 40) : null,
        in: a ? ['tabs', 'status', 'settings', 'sidebar', 'menu'].find((c) => a.closest('.' + c)) || null : null,
        ring: text ? !!a.closest('.cm-focused') && getComputedStyle(document.querySelector('.cm-cursorLayer')).display !== 'none'
                   : !!style && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0
                     && a.matches(':focus-visible'),
    };
})()"""

# The shown menu's focused item is marked by its background, unlike its neighbours'.
MENU_RING = """(() => {
    const a = document.activeElement;
    const other = [...document.querySelectorAll('.menu button')].find((b) => b !== a && !b.disabled);
    return !!a && !!other && getComputedStyle(a).backgroundColor !== getComputedStyle(other).backgroundColor;
})()"""


class KeyboardOnly(harness.EditorCase):
    def where(self, ed):
        return ed.js(WHERE)

    def focus_is(self, ed, what, **want):
        """Waits until the focus is where want says and shows there."""
        want.setdefault('has', True)
        want.setdefault('ring', True)
        cond = ' && '.join('w[%s] === %s' % (json.dumps(k), json.dumps(v)) for k, v in want.items())
        ed.wait_js('(() => { const w = %s; return %s; })()' % (WHERE, cond), what, show=WHERE)

    def test_from_start_to_quit_without_the_pointer(self):
        ed = self.editor()
        path = ed.file('tide.txt', 'high water\nlow water\n')
        with self.step('at start the keys are in the text'):
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Ctrl+O and the path typed into the panel open the file, the keys back in its text'):
            ed.key('ctrl+o')
            ed.panel('open', path)
            # A window manager gives the window its focus back when the panel
            # closes; under a bare X server the test does what it would.
            ed.focus()
            ed.wait_title('^' + re.escape(title_of('tide.txt')) + '$')
            self.focus_is(ed, 'the opened text focused', text=True)
        with self.step('type into it'):
            ed.key('ctrl+Home')
            ed.type('Tide: ')
            ed.wait_text('Tide: high water\nlow water\n')
        with self.step('Ctrl+PageUp, Ctrl+PageDown and Alt+1 switch tabs, the keys staying in the text'):
            count = len(ed.tabs())
            ed.key('ctrl+n')
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === %d' % (count + 1), 'one more tab')
            ed.wait_text('')
            tide = ed.tabs().index('tide.txt \u2022') + 1
            ed.key('ctrl+Page_Up')
            ed.wait_text('Tide: high water\nlow water\n')
            ed.key('ctrl+Page_Down')
            ed.wait_text('')
            self.focus_is(ed, 'the text focused', text=True)
            ed.key('alt+%d' % tide)
            ed.wait_text('Tide: high water\nlow water\n')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('F6 reaches the status line, then the tab strip, where the arrows switch tabs'):
            ed.key('F6')
            self.focus_is(ed, 'the status line focused', text=False, tag='select', **{'in': 'status'})
            for _ in range(4):
                if self.where(ed)['in'] == 'tabs':
                    break
                ed.key('F6')
            self.focus_is(ed, 'the front tab focused', tag='button', label='tide.txt \u2014 ' + label('unsaved'), **{'in': 'tabs'})
            ed.key('Right')
            ed.wait_text('')
            self.focus_is(ed, 'the second tab focused', tag='button', **{'in': 'tabs'})
            ed.key('Left')
            ed.wait_text('Tide: high water\nlow water\n')
            self.focus_is(ed, 'the first tab focused', label='tide.txt \u2014 ' + label('unsaved'),
                          **{'in': 'tabs'})
        with self.step('Shift+Tab past the first tab comes round to the page\'s last control, Tab back to the tab'):
            ed.key('shift+Tab')
            self.focus_is(ed, 'a control of the page focused', text=False)
            self.assertNotEqual(self.where(ed)['in'], 'tabs')
            ed.key('Tab')
            self.focus_is(ed, 'the first tab focused again', label='tide.txt \u2014 ' + label('unsaved'),
                          **{'in': 'tabs'})
        with self.step('Escape gives the keys back to the text'):
            ed.key('Escape')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Ctrl+, opens the settings with the keys in them; Space turns wrapping off'):
            ed.key('ctrl+comma')
            ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel to show')
            self.focus_is(ed, 'the settings focused', text=False, **{'in': 'settings'})
            for _ in range(8):
                if self.where(ed)['label'] == label('wrap'):
                    break
                ed.key('Tab')
            self.focus_is(ed, 'the wrap box focused', label=label('wrap'), **{'in': 'settings'})
            ed.key('space')
            ed.wait_js('!document.querySelector(".cm-content").classList.contains("cm-lineWrapping")',
                       'lines no longer wrapped')
        with self.step('Escape closes the settings and gives the keys back to the text'):
            ed.key('Escape')
            ed.wait_js('document.querySelector(".panel.settings").hidden', 'the settings panel to close')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Escape then Tab leaves the text for the status line, where Down picks CRLF'):
            ed.key('Escape', 'Tab')
            self.focus_is(ed, 'the status line focused', text=False, **{'in': 'status'})
            self.assertEqual(ed.text(), 'Tide: high water\nlow water\n', 'Tab after Escape typed into the text')
            for _ in range(4):
                if self.where(ed)['label'] == label('line_ending'):
                    break
                ed.key('Tab')
            self.focus_is(ed, 'the line-ending choice focused', label=label('line_ending'))
            ed.key('Down')
            ed.wait_js('document.querySelector(%s).value === "crlf"'
                       % json.dumps('.status select[aria-label="%s"]' % label('line_ending')), 'CRLF chosen')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Shift+F10 opens the actions menu at the caret, its first entry focused'):
            ed.key('ctrl+End', 'Up')
            ed.key('shift+F10')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to show')
            self.assertEqual(harness.popups(), [], 'a native menu opened as well')
            self.focus_is(ed, 'a menu entry focused', text=False, ring=False, **{'in': 'menu'})
            ed.wait_js(MENU_RING, 'the focused entry marked')
            near = ed.js("(() => { const v = %s;"
                         " const c = v.coordsAtPos(v.state.selection.main.head);"
                         " const m = document.querySelector('.menu').getBoundingClientRect();"
                         " return Math.abs(m.left - c.left) < 30 && m.top - c.bottom > -30 && m.top - c.bottom < 30; })()"
                         % harness.VIEW)
            self.assertTrue(near, 'the menu is not at the caret')
        with self.step('the menu\'s %s runs on the caret\'s line and the keys are back in the text'
                       % label('duplicate_line')):
            for _ in range(20):
                if self.where(ed)['label'] == label('duplicate_line'):
                    break
                ed.key('Down')
            self.focus_is(ed, 'the entry focused', ring=False, label=label('duplicate_line'))
            ed.key('Return')
            ed.wait_text('Tide: high water\nlow water\nlow water\n')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Shift+F10 then Escape: typing reaches the text again'):
            ed.key('shift+F10')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to show')
            ed.key('Escape')
            ed.wait_js('document.querySelector(".menu").hidden', 'the actions menu to close')
            self.focus_is(ed, 'the text focused', text=True)
            ed.key('ctrl+Home')
            ed.type('~')
            ed.wait_text('~Tide: high water\nlow water\nlow water\n')
        with self.step('Ctrl+S writes the bytes, with the CRLF chosen'):
            ed.key('ctrl+s')
            ed.wait_file(path, b'~Tide: high water\r\nlow water\r\nlow water\r\n')
            ed.wait_title('^' + re.escape(title_of('tide.txt')) + '$')
        with self.step('Ctrl+Q ends the program'):
            ed.key('ctrl+w')
            ed.key('ctrl+q')
            self.assertEqual(ed.wait_exit(10), 0)

    def test_f6_walks_the_regions_and_ctrl_tab_leaves_the_text(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'ebb\n', 'b.txt': 'flood\n'})
        find_input = 'input'
        with self.step('Ctrl+F opens the find bar with the keys in it'):
            ed.key('ctrl+f')
            self.focus_is(ed, 'the find field focused', text=False, tag=find_input)
        # Each F6 from the find bar on, then each Shift+F6 back.
        walk = [('the text', dict(text=True)),
                ('the status line', dict(text=False, tag='select', **{'in': 'status'})),
                ('the front tab', dict(tag='button', label='b.txt \u2014 ' + label('saved'), **{'in': 'tabs'})),
                ('the front document in the sidebar', dict(tag='button', label='b.txt', **{'in': 'sidebar'})),
                ('the find bar', dict(text=False, tag=find_input))]
        for name, want in walk:
            with self.step('F6 reaches %s' % name):
                ed.key('F6')
                self.focus_is(ed, name + ' focused', **want)
        for name, want in reversed(walk[:-1]):
            with self.step('Shift+F6 back to %s' % name):
                ed.key('shift+F6')
                self.focus_is(ed, name + ' focused', **want)
        with self.step('hiding the sidebar from inside it gives the keys to the text'):
            ed.key('Escape')
            ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')
            ed.key('F6', 'F6', 'F6')
            self.focus_is(ed, 'the sidebar focused', tag='button', **{'in': 'sidebar'})
            ed.key('ctrl+shift+b')
            ed.wait_js('document.querySelector(".sidebar").getClientRects().length === 0', 'the sidebar hidden')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('with the sidebar hidden F6 goes past it'):
            ed.key('F6', 'F6', 'F6')
            self.focus_is(ed, 'the text focused again', text=True)
        with self.step('Ctrl+Tab leaves the text, Shift+Tab or Ctrl+Shift+Tab comes back, Tab still indents'):
            for back in ('shift+Tab', 'ctrl+shift+Tab'):
                ed.key('ctrl+Tab')
                self.focus_is(ed, 'the status line focused', text=False, **{'in': 'status'})
                ed.key(back)
                self.focus_is(ed, 'the text focused after %s' % back, text=True)
            ed.key('ctrl+Home', 'Tab')
            ed.wait_text('\tflood\n')

    def test_shift_tab_stays_inside_a_prompt_and_the_menu(self):
        ed = self.editor('a.txt', files={'a.txt': 'ebb\n'})
        with self.step('Shift+Tab in the actions menu closes it, the keys back in the text'):
            ed.key('shift+F10')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to show')
            ed.key('shift+Tab')
            ed.wait_js('document.querySelector(".menu").hidden', 'the actions menu to close')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('the Menu key opens the same menu, Escape gives the keys back to the text'):
            ed.key('Menu')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to show')
            self.assertEqual(harness.popups(), [], 'a native menu opened as well')
            ed.key('Escape')
            ed.wait_js('document.querySelector(".menu").hidden', 'the actions menu to close')
            self.focus_is(ed, 'the text focused', text=True)
        with self.step('Shift+Tab in the close prompt goes round its answers'):
            ed.type('x')
            ed.key('ctrl+w')
            first = ed.wait_prompt('confirm_close')['focused']
            ed.key('shift+Tab')
            ed.wait_js('document.hasFocus() && !!document.activeElement.closest(".dialog")'
                       ' && document.activeElement.textContent !== %s' % json.dumps(first),
                       'another answer of the prompt focused', show=WHERE)
            ed.key('Tab')
            ed.wait_js('document.activeElement.textContent === %s' % json.dumps(first), 'the first answer again',
                       show=WHERE)
            ed.key('Escape')
            ed.wait_no_prompt()
            self.focus_is(ed, 'the text focused', text=True)

    def test_closing_the_settings_gives_the_keys_back_to_the_text(self):
        ed = self.editor('a.txt', files={'a.txt': 'ebb\n'})
        settings = '.toolbar button[aria-label="%s"]' % label('settings')
        for how, opening, closing in (('its toolbar button', lambda: ed.click_page(settings),
                                       lambda: ed.click_page(settings)),
                                      ('Ctrl+,', lambda: ed.key('ctrl+comma'), lambda: ed.key('ctrl+comma'))):
            with self.subTest(how), self.step('open and close the settings by %s, then type' % how):
                before = ed.text()
                opening()
                ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel to show')
                self.focus_is(ed, 'the settings focused', text=False, **{'in': 'settings'})
                closing()
                ed.wait_js('document.querySelector(".panel.settings").hidden', 'the settings panel to close')
                self.focus_is(ed, 'the text focused', text=True)
                ed.type('z')
                ed.wait_js('%s.length === %d' % (harness.TEXT, len(before) + 1), 'the key typed into the text',
                           show=harness.TEXT)


if __name__ == '__main__':
    harness.main()
