"""Each line of the text takes its base direction from its first strong
character, as GTK's text views lay it out: an Arabic line runs from the right,
the caret and the selection with it, and a mixed file keeps each line's own."""

import json

import harness
import screen
from harness import VIEW

AR = '\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\u060c \u0647\u0630\u0627 \u0633\u0637\u0631'
DRAWN = "[...document.querySelectorAll('.surface .cm-line')]"
DIRECTIONS = DRAWN + ".map((l) => getComputedStyle(l).direction)"


class Directions(harness.EditorCase):
    def box(self, ed, expression):
        """A page element's box (the expression gives the element) as screen (x, y, w, h)."""
        r = ed.js('(() => { const r = (%s).getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()'
                  % expression)
        ox, oy = ed.page_offset()
        wx, wy, _, _ = ed.geometry()
        return int(wx + ox + r[0]), int(wy + oy + r[1]), int(r[2]), int(r[3])

    def caret_x(self, ed):
        """Where the caret stands, screen x: the view's place of the selection's
        head, read from the engine's layout of the line."""
        at = ('((v) => { const s = v.state.selection.main, c = v.coordsAtPos(s.head, s.assoc || 1);'
              ' return c ? c.left : null; })(%s)' % VIEW)
        x = ed.js(at)
        ox, _ = ed.page_offset()
        wx, _, _, _ = ed.geometry()
        return int(wx + ox + x)

    def ink(self, ed, n):
        """Where the n-th drawn line has ink, (left, right) in screen x, and the
        text column's (left, right); a caret's thin stroke is left out."""
        cx, _, cw, _ = self.box(ed, "document.querySelector('.surface .cm-content')")
        _, y, _, h = self.box(ed, DRAWN + '[%d]' % n)
        band = screen.grab(cx, y + 2, cw, h - 4)
        mask = screen.ink_mask(band, (255, 255, 255))
        columns = [any(row[x] for row in mask) for x in range(band.width)]
        runs = [r for r in screen.runs(columns, 6) if r[1] - r[0] > 3]
        if not runs:
            raise harness.Unmet('ink on line %d' % (n + 1), 'none')
        return (cx + runs[0][0], cx + runs[-1][1]), (cx, cx + cw)

    def assert_side(self, ed, n, side):
        (left, right), (c0, c1) = self.ink(ed, n)
        middle = (c0 + c1) / 2
        if side == 'right' and not (right > c1 - 40 and left > middle):
            raise harness.Unmet('line %d drawn against the right edge' % (n + 1), 'ink from %d to %d of %d..%d'
                                % (left, right, c0, c1))
        if side == 'left' and not (left < c0 + 40 and right < middle):
            raise harness.Unmet('line %d drawn against the left edge' % (n + 1), 'ink from %d to %d of %d..%d'
                                % (left, right, c0, c1))
        return left, right

    def test_arabic_lines_run_from_the_right_with_the_caret_and_selection(self):
        # The number inside: a line that ends with digits (a run of their own) ends at its visual left
        # one character early when the caret goes there (the view's line-end key under wrapping).
        lines = ['%s %d %s' % (AR[:13], i, AR[14:]) for i in range(100000)]
        ed = self.editor('ar.txt', files={'ar.txt': '\n'.join(lines)})
        with self.step('every drawn line is right to left, its text against the right edge'):
            ed.wait_js('%s.every((d) => d === "rtl")' % DIRECTIONS, 'the lines drawn right to left', show=DIRECTIONS)
            for n in (1, 2, 5):
                self.assert_side(ed, n, 'right')
        with self.step('the caret starts a line at its right and ends it at its left'):
            ed.key('ctrl+Home', 'Down', 'Home')
            ed.wait_js('%s.ch === 0 && %s.line === 1' % (harness.cursor(), harness.cursor()), 'the caret at line 2')
            left, right = self.assert_side(ed, 1, 'right')
            x = self.caret_x(ed)
            if abs(x - right) > 6:
                raise harness.Unmet('the caret at the line\'s right end, x %d' % right, 'x %d' % x)
            ed.key('End')
            ed.wait_js('%s.ch === %d' % (harness.cursor(), len(lines[1])), 'the caret at the line\'s end', show=harness.cursor())
            x = self.caret_x(ed)
            if abs(x - left) > 6:
                raise harness.Unmet('the caret at the line\'s left end, x %d' % left, 'x %d' % x)
        with self.step('Shift+Home selects the line where it is drawn'):
            ed.key('shift+Home')
            ed.wait_js('%s === %s' % (harness.SELECTION, json.dumps(lines[1])), 'the line selected',
                       show=harness.SELECTION)
            boxes = ed.js("[...document.querySelectorAll('.cm-selectionBackground')].map((e) => {"
                          " const r = e.getBoundingClientRect(); return [r.x, r.x + r.width]; })")
            ox, _ = ed.page_offset()
            wx, _, _, _ = ed.geometry()
            shown = (wx + ox + min(b[0] for b in boxes), wx + ox + max(b[1] for b in boxes))
            if not (shown[0] <= left + 4 and shown[1] >= right - 4 and shown[0] >= left - 12):
                raise harness.Unmet('the selection over the text, %d..%d' % (left, right), '%d..%d' % shown)
        with self.step('the last lines too'):
            ed.key('ctrl+End')
            ed.wait_js('%s.line === 99999' % harness.cursor(), 'the caret on the last line')
            ed.wait_js('%s.every((d) => d === "rtl") && %s.some((l) => l.textContent.includes(" 99999 "))'
                       % (DIRECTIONS, DRAWN), 'the last lines drawn right to left', show=DIRECTIONS)

    def test_a_mixed_file_keeps_each_lines_own_direction(self):
        text = 'abc %s def\n%s abc %s\n123 %s\nplain English' % (AR[:5], AR[:5], AR[6:13], AR[15:18])
        ed = self.editor('mixed.txt', files={'mixed.txt': text})
        with self.step('each line runs as its first strong character says'):
            ed.wait_js('JSON.stringify(%s) === %s' % (DIRECTIONS, json.dumps(json.dumps(['ltr', 'rtl', 'rtl', 'ltr'], separators=(',', ':')))),
                       'the lines ltr, rtl, rtl, ltr', show=DIRECTIONS)
            # The caret stands on line 1: its ink is left out by the ink reader.
            for n, side in ((0, 'left'), (1, 'right'), (2, 'right'), (3, 'left')):
                self.assert_side(ed, n, side)
        with self.step('in the Arabic line, its first word is drawn right of the Latin one'):
            # Line 2's text starts with the Arabic word at 0; "abc" is at 6.
            at = ('((v) => { const l = v.state.doc.line(2); return [v.coordsAtPos(l.from, 1).left,'
                  ' v.coordsAtPos(l.from + 6, 1).left]; })(%s)' % VIEW)
            first, latin = ed.js(at)
            if not first > latin:
                raise harness.Unmet('the Arabic word right of "abc"', 'x %d and %d' % (first, latin))


    def test_home_and_end_go_to_the_ends_of_a_row_in_the_texts_order(self):
        # A line whose last run is of the other direction ends, where it is
        # drawn, at that run's start: End and what is typed after it must still
        # go to the line's logical end. The file wraps, as the editor does by default.
        french = 'ça marche — %s' % AR[:5]
        arabic = '%s ça va' % AR[:5]
        long = 'Première ligne, ça marche bien. ' * 12
        text = '\n'.join([french, arabic, '    indentée', long, 'fin'])
        ed = self.editor('mixed.txt', files={'mixed.txt': text})
        ed.wait_js("document.querySelector('.surface .cm-content').classList.contains('cm-lineWrapping')",
                   'the text wrapped')
        at = lambda n, ch: ed.wait_js('%s.line === %d && %s.ch === %d' % (harness.cursor(), n, harness.cursor(), ch),
                                      'the caret at line %d, %d' % (n + 1, ch), show=harness.cursor())
        cases = [  # (line, keys, where the caret goes, or a check of its own)
            (0, ['End'], len(french)),
            (0, ['End', 'End'], len(french)),
            (1, ['End'], len(arabic)),
            (2, ['End', 'Home'], 4),
            (2, ['End', 'Home', 'Home'], 0),
        ]
        for n, keys, ch in cases:
            with self.step('line %d: %s' % (n + 1, ', '.join(keys))):
                ed.key('ctrl+Home', *(['Down'] * n), *keys)
                at(n, ch)
        with self.step('a key typed after End in the French line goes after the Arabic word'):
            ed.key('ctrl+Home', 'End')
            ed.type('!')
            ed.wait_js('%s.state.doc.line(1).text === %s' % (VIEW, json.dumps(french + '!')), 'the mark at the end',
                       show='%s.state.doc.line(1).text' % VIEW)
        with self.step('Shift+Home from there selects the whole line'):
            ed.key('shift+Home')
            ed.wait_js('%s === %s' % (harness.SELECTION, json.dumps(french + '!')), 'the line selected',
                       show=harness.SELECTION)
        row = ('((v) => { const p = v.state.selection.main.head, l = v.state.doc.line(4);'
               ' return [p - l.from, v.coordsAtPos(p, -1).top === v.coordsAtPos(l.from, 1).top]; })(%s)' % VIEW)
        with self.step('in a wrapped line End stops at its first row, and a second End at the line\'s end'):
            ed.key('ctrl+Home', 'Down', 'Down', 'Down', 'End')
            ch, first_row = ed.js(row)
            if not (0 < ch < len(long) and first_row):
                raise harness.Unmet('the caret at the end of the first row', 'at %d, first row %s' % (ch, first_row))
            ed.key('End')
            at(3, len(long))

if __name__ == '__main__':
    harness.main()
