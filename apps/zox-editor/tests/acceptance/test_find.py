"""Find and replace, and go to line, typed as a user types them."""

import json

import harness
from harness import label

TEXT = 'Tide tables\nthe tide turns\nlow TIDE at six\nwind\n'


class FindReplace(harness.EditorCase):
    def test_find_marks_the_matches_and_replace_all_rewrites_them(self):
        ed = self.editor('t.txt', files={'t.txt': TEXT})
        count = 'document.querySelector(".find .count").textContent'
        with self.step('Ctrl+F shows the find bar with its field focused'):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
            ed.wait_js('document.activeElement && document.activeElement.getAttribute("aria-label") === %s'
                       % json.dumps(label('find')), 'the find field to have the focus', show='document.activeElement.outerHTML')
        with self.step('typing a word counts, selects and marks its matches'):
            ed.type('tide')
            ed.wait_js('%s === %s' % (count, json.dumps('1/3 ' + label('matches'))),
                       'the count to read 1/3 %s' % label('matches'), show=count)
            ed.wait_js('%s === "Tide"' % harness.SELECTION, 'the first match to be selected',
                       show=harness.SELECTION)
            ed.wait_js('document.querySelectorAll(".cm-content .cm-search-match").length === 3',
                       'all three matches to be marked',
                       show='document.querySelectorAll(".cm-content .cm-search-match").length')
        with self.step('Return goes to the next match'):
            ed.key('Return')
            ed.wait_js('%s === %s' % (count, json.dumps('2/3 ' + label('matches'))), 'the count to read 2/3',
                       show=count)
            ed.wait_js('%s.line === 1' % harness.cursor('from'), 'the second line\'s match to be selected',
                       show=harness.cursor('from'))
        with self.step('Tab to the replace field, type a replacement, Tab to %s and press it'
                       % label('replace_all')):
            self.tab_to(ed, 'document.activeElement.getAttribute("aria-label") === %s' % json.dumps(label('replace')))
            ed.type('flood')
            self.tab_to(ed, 'document.activeElement.textContent === %s' % json.dumps(label('replace_all')))
            ed.key('space')
            ed.wait_text('flood tables\nthe flood turns\nlow flood at six\nwind\n')
        with self.step('Escape closes the bar and the keys go to the text again'):
            ed.key('Escape')
            ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')
            ed.type('!')
            ed.wait_js('%s.includes("!")' % harness.TEXT, 'the typed key in the text', show=harness.TEXT)
            self.assertNotIn('\x1b', ed.text())

    def test_the_whole_find_bar_is_in_view_at_the_default_size(self):
        ed = self.editor('t.txt', files={'t.txt': TEXT})
        with self.step('Ctrl+F: the replace field and %s can be seen and clicked' % label('replace_all')):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
            ed.page_point('.find input[aria-label="%s"]' % label('replace'))
            ed.page_point(ed.find_by_text('.find button', label('replace_all')))

    def tab_to(self, ed, condition, limit=12):
        for _ in range(limit):
            if ed.js(condition):
                return
            ed.key('Tab')
        raise harness.Unmet('Tab to reach an element where ' + condition, ed.focused())


class FindInALongText(harness.EditorCase):
    """A long text is looked through a block at a time between keys: the match
    is still found wherever it lies, also before the caret."""

    LINES = 400000

    def long_text(self):
        filler = 'tide shore gull sand wave reef kelp dune tide shore gull sand'
        lines = [filler] * self.LINES
        lines[100000] = 'the needle lies here'
        return ('\n'.join(lines) + '\n').encode()

    def test_a_match_far_from_the_caret_is_found_after_or_before_it(self):
        ed = self.editor()
        ed.kill()
        ed.file('long.txt', self.long_text())
        ed.start(ed.files / 'long.txt', timeout=90)
        ed.wait_js('%s.line === 0' % harness.cursor('head'), 'the caret at the start', 90)
        count = 'document.querySelector(".find .count").textContent'
        # Where the caret is, and the line the first match is found on.
        for where, keys in (('at the start', ()), ('on the last line, so the look wraps round', ('ctrl+End',))):
            with self.step('caret %s: Ctrl+F and type "needle"' % where):
                if keys:
                    ed.key(*keys)
                ed.key('ctrl+f')
                ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
                ed.type('needle')
                ed.wait_js('%s === "needle"' % harness.SELECTION, 'the far match to be selected', 30,
                           show=harness.SELECTION)
                ed.wait_js('%s.line === 100000' % harness.cursor('from'), 'the match on line 100,001',
                           show=harness.cursor('from'))
                ed.wait_js('%s === %s' % (count, json.dumps('1/1 ' + label('matches'))), 'the count 1/1', 30,
                           show=count)
            with self.step('a query typed on past the match finds none'):
                ed.type('x')
                ed.wait_js('%s === %s' % (count, json.dumps('0 ' + label('matches'))), 'the count 0', 30, show=count)
                ed.key('Escape')


class GoToLine(harness.EditorCase):
    # what is typed into the go-to field, the cursor it gives (line, column from 1)
    CASES = [('3', (3, 1)), ('2:5', (2, 5)), ('99', (5, 1))]

    def test_go_to_line_moves_the_cursor_where_typing_goes(self):
        for typed, (line, column) in self.CASES:
            with self.subTest(typed):
                ed = self.editor('t.txt', files={'t.txt': TEXT})
                with self.step('Ctrl+L shows the go-to field with the current line'):
                    ed.key('ctrl+l')
                    ed.wait_js('!document.querySelector(".bar.goto").hidden', 'the go-to bar to show')
                    ed.wait_js('document.activeElement === document.querySelector(".goto input")'
                               ' && document.activeElement.value === "1"',
                               'the go-to field focused, holding 1', show='document.activeElement.outerHTML')
                with self.step('type %s and Return' % typed):
                    ed.type(typed)
                    ed.key('Return')
                    ed.wait_js('document.querySelector(".bar.goto").hidden', 'the go-to bar to close')
                    status = label('line') + ' %d, ' % line + label('column') + ' %d' % column
                    ed.wait_js('document.querySelector(".status").textContent.includes(%s)' % json.dumps(status),
                               'the status line to show %s' % status,
                               show='document.querySelector(".status").textContent')
                with self.step('typing goes in at that place'):
                    ed.type('^')
                    lines = TEXT.split('\n')
                    lines[line - 1] = lines[line - 1][:column - 1] + '^' + lines[line - 1][column - 1:]
                    ed.wait_text('\n'.join(lines))


if __name__ == '__main__':
    harness.main()
