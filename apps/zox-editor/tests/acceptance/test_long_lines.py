"""Very long lines: a file of 33,554,432 bytes on one line, the largest the
editor opens, and a line of 1 MiB among short ones. Each shows its text,
takes typing at once and saves in place byte for byte."""

import re

import harness
from harness import label, title_of

LONG = max(harness.WAIT, 90)

WORDS = 'tide shore gull sand wave reef kelp dune'.split()


def words(size, start=0):
    """`size` bytes of words, no line break."""
    out = []
    n = start
    total = 0
    while total < size:
        w = WORDS[n % 8] + ('' if n % 13 else ',')
        out.append(w)
        total += len(w) + 1
        n += 1
    return ' '.join(out)[:size].encode()


class LongLines(harness.EditorCase):
    def shows_text(self, ed):
        """Some rows of the text area's pixels carry ink (the line is drawn, not just announced),
        and the text keeps to its area: the status line stays in the window."""
        if not ed.js('(() => { const s = document.querySelector(".status"), r = s.getBoundingClientRect();'
                     ' return r.bottom <= window.innerHeight'
                     ' && s.contains(document.elementFromPoint(r.x + 5, r.y + r.height / 2)); })()'):
            return False
        x, y, _, _ = ed.geometry()
        ox, oy = ed.page_offset()
        text, shown = ed.rect('.cm-content'), ed.rect('.cm-scroller')
        image = harness.screen.grab(int(x + ox + text['x']), int(y + oy + shown['y']), int(text['width']),
                                    int(min(shown['height'], 300)))
        return len(harness.screen.text_rows(image)) >= 3

    def test_a_32mib_file_on_one_line_opens_takes_typing_and_saves_exactly(self):
        content = words(33554432)
        self.assertEqual(len(content), 33554432)
        ed = self.editor()
        ed.kill()
        ed.file('one.txt', content)
        with self.step('open the file from the command line'):
            ed.start(ed.files / 'one.txt', timeout=LONG)
        with self.step('its text is drawn and the status line counts its words'):
            # Grouped as English writes numbers.
            ed.wait_js('document.querySelector(".status").textContent.includes(%r)'
                       % ('{:,} '.format(len(content.split())) + label('words')), 'the word count', LONG,
                       show='document.querySelector(".status").textContent')
            self.assertTrue(self.shows_text(ed), 'no text drawn in the text area')
        with self.step('replace its first character by typing over it: the file may not grow past 32 MiB'):
            ed.key('ctrl+Home', 'shift+Right')
            ed.type('Q')
            ed.wait_title('^' + re.escape(title_of('one.txt', dirty=True)) + '$', LONG)
            ed.wait_js('%s.startsWith("Q")' % harness.TEXT, 'the typed key at the start', LONG)
        with self.step('save in place: the file is its old bytes with the first one replaced'):
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('one.txt')) + '$', LONG)
            self.assertTrue(ed.read('one.txt') == b'Q' + content[1:], 'the saved bytes differ')

    def test_a_1mib_line_among_short_ones_opens_takes_typing_and_saves_exactly(self):
        short = [words(70, k) for k in range(20)]
        long_line = words(1 << 20, 3)
        content = b'\n'.join(short + [long_line] + [words(70, k) for k in range(2000)]) + b'\n'
        ed = self.editor()
        ed.kill()
        ed.file('long.md', content)
        with self.step('open the file from the command line'):
            ed.start(ed.files / 'long.md', timeout=LONG)
            self.assertTrue(self.shows_text(ed), 'no text drawn in the text area')
        with self.step('go to the start of the line after the long one, then back over its line break'):
            ed.key('ctrl+l')
            ed.wait_js('document.activeElement === document.querySelector(".goto input")', 'the go-to field focused')
            ed.type('22')
            ed.key('Return')
            ed.wait_js('%s.line === 21' % harness.cursor(), 'the cursor on line 22', LONG, show=harness.cursor())
            ed.key('Left')
            ed.wait_js('JSON.stringify(%s) === %r' % (harness.cursor(), '{"line":20,"ch":%d}' % len(long_line)),
                       'the cursor at the end of the long line', LONG, show=harness.cursor())
        with self.step('type there'):
            ed.type('!')
            ed.wait_title('^' + re.escape(title_of('long.md', dirty=True)) + '$', LONG)
            ed.wait_js('%s.endsWith("!")' % harness.line(20), 'the typed key at the end of the long line', LONG)
        with self.step('save in place: the file is its old bytes with the typed one'):
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('long.md')) + '$', LONG)
            lines = content.split(b'\n')
            lines[20] += b'!'
            self.assertTrue(ed.read('long.md') == b'\n'.join(lines), 'the saved bytes differ')


if __name__ == '__main__':
    harness.main()
