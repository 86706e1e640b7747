"""A 32 MiB document, the largest the editor opens: it shows with its outline
and word count, takes typing, saves in place byte for byte, and says that its
unsaved work is too large to be kept for recovery."""

import re

import harness
from harness import label, title_of

# A large machine can be slow here: reading 32 MiB crosses to the page in blocks.
LONG = max(harness.WAIT, 90)


def markdown_32mib():
    """Just under 32 MiB, room left for the typing: a heading every 50 lines, otherwise lines of words."""
    words = 'tide shore gull sand wave reef kelp dune'.split()
    lines = []
    size = 0
    n = 0
    while True:
        line = ('## Section %d' % n) if n % 50 == 0 else ' '.join(words[(n + k) % 8] for k in range(12))
        if size + len(line) + 1 > 32 * 1024 * 1024 - 64:
            break
        lines.append(line)
        size += len(line) + 1
        n += 1
    text = '\n'.join(lines) + '\n'
    return text.encode()


class Large(harness.EditorCase):
    def test_a_32mib_document_opens_takes_typing_and_saves_exactly(self):
        content = markdown_32mib()
        headings = content.count(b'\n## Section ') + content.startswith(b'## Section ')
        words = len(content.split())
        ed = self.editor()
        ed.kill()
        ed.file('big.md', content)
        with self.step('open the file from the command line'):
            ed.start(ed.files / 'big.md', timeout=LONG)
        with self.step('the outline lists every heading and the status line counts the words'):
            # So long an outline draws only the rows in view: its count, and its last row once scrolled to.
            ed.wait_js('(document.querySelector(".outline") || {dataset: {}}).dataset.count === "%d"' % headings,
                       'the outline to list %d headings' % headings, LONG,
                       show='(document.querySelector(".outline") || {dataset: {}}).dataset.count')
            last = content[content.rindex(b'\n## Section ') + 4:].split(b'\n', 1)[0].decode()
            ed.run_js('document.querySelector(".sidebar").scrollTop = 1e9')
            ed.wait_js('[...document.querySelectorAll(".outline li")].some((l) => l.textContent === %r'
                       ' && l.getBoundingClientRect().bottom <= innerHeight)' % last,
                       'the last heading %r in view' % last, LONG,
                       show='[...document.querySelectorAll(".outline li")].slice(-2).map((l) => l.textContent)')
            # Grouped as English writes numbers.
            ed.wait_js('document.querySelector(".status").textContent.includes(%r)' % ('{:,} '.format(words) + label('words')),
                       'the status line to count %d words' % words, LONG,
                       show='document.querySelector(".status").textContent')
        with self.step('type at the end'):
            ed.key('ctrl+End')
            ed.type('!')
            ed.wait_title('^' + re.escape(title_of('big.md', dirty=True)) + '$', LONG)
        with self.step('the unsaved work is too large to keep for recovery, and the page says so'):
            ed.wait_js('[...document.querySelectorAll(".notice span")].some((n) => n.textContent === %r)'
                       % (label('restore_error') + ' big.md'), 'the notice %r naming big.md' % label('restore_error'),
                       LONG)
        with self.step('save in place: the file is the old bytes and the typed one'):
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('big.md')) + '$', LONG)
            self.assertEqual(ed.read('big.md'), content + b'!')


if __name__ == '__main__':
    harness.main()
