"""Backspace and Delete take a whole character as the reader sees it: an emoji
with its skin tone, a letter with its combining marks."""

import re

import harness
from harness import title_of

THUMB = '\U0001F44D\U0001F3FD'  # thumbs up, medium skin tone
E_ACUTE = 'e\u0301'  # e and a combining acute
E_DOTS = 'e\u0323\u0308'  # e, a dot below and a diaeresis


class Deleting(harness.EditorCase):
    # the line's text, the cluster, and the key pressed with the caret before or after it
    LINES = [
        ('A' + THUMB + 'B', THUMB, 'BackSpace'),
        ('C' + E_ACUTE + 'D', E_ACUTE, 'BackSpace'),
        ('E' + E_DOTS + 'F', E_DOTS, 'BackSpace'),
        ('G' + THUMB + 'H', THUMB, 'Delete'),
        ('I' + E_ACUTE + 'J', E_ACUTE, 'Delete'),
        ('K' + E_DOTS + 'L', E_DOTS, 'Delete'),
    ]

    def test_backspace_and_delete_remove_one_grapheme_cluster(self):
        text = ''.join(line + '\n' for line, _, _ in self.LINES)
        ed = self.editor('g.txt', files={'g.txt': text})
        for n, (line, cluster, key) in enumerate(self.LINES, 1):
            # Columns count UTF-16 units, as the go-to field reads them.
            column = 2 + (len(cluster.encode('utf-16-le')) // 2 if key == 'BackSpace' else 0)
            with self.step('line %d: the caret %s %r, then %s' % (n, 'after' if key == 'BackSpace' else 'before',
                                                                   cluster, key)):
                ed.key('ctrl+l')
                ed.wait_js('document.activeElement === document.querySelector(".goto input")', 'the go-to field')
                ed.type('%d:%d' % (n, column))
                ed.key('Return')
                ed.wait_js('%s.line === %d && %s.ch === %d' % (harness.cursor(), n - 1, harness.cursor(), column - 1),
                           'the caret at line %d, column %d' % (n, column), show=harness.cursor())
                ed.key(key)
                ed.wait_js('%s === %r' % (harness.line(n - 1), line[0] + line[-1]),
                           'the line to read %r' % (line[0] + line[-1]), show=harness.line(n - 1))
        with self.step('Ctrl+S writes the lines without a piece of any cluster'):
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('g.txt')) + '$')
            ed.wait_file('g.txt', b'AB\nCD\nEF\nGH\nIJ\nKL\n')


if __name__ == '__main__':
    harness.main()
