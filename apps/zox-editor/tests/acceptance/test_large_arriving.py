"""A 32 MiB file shows its first lines while the rest of it still arrives,
under a bar in its tab: keys and Ctrl+S meanwhile neither change it nor
write half of it, closing it leaves nothing behind, a stream that breaks off
takes the document with it, and what arrived saves back byte for byte."""

import re
import threading

import harness
from harness import label, title_of, TEXT

LONG = max(harness.WAIT, 90)
BLOCK = 24576  # the channel's block
ARRIVING = "!!document.querySelector('.tabs .tab progress.arriving')"
FIRST_LINE = "(document.querySelector('.cm-content .cm-line') || {}).textContent"


def mixed_32mib():
    """Just under 32 MiB of text with a byte-order mark and mixed line breaks
    (CRLF mostly, LF and CR among them), a CRLF cut by the first blocks' edge
    and a character of three bytes by the second's."""
    head = b'\xef\xbb\xbf# Tides\r\n'
    head += b'x' * (BLOCK - 1 - len(head)) + b'\r\n'  # the CR ends the first block, its LF begins the next
    head += b'y' * (2 * BLOCK - 1 - len(head)) + '\u2713'.encode() + b'\r\n'
    words = 'tide shore gull sand wave reef kelp dune'.split()
    breaks = [b'\r\n'] * 5 + [b'\n', b'\r']
    parts = [head]
    size = len(head)
    n = 0
    while size < 32 * 1024 * 1024 - 256:
        line = (('## Section %d' % n) if n % 50 == 0 else ' '.join(words[(n + k) % 8] for k in range(12))).encode()
        line += breaks[n % len(breaks)]
        parts.append(line)
        size += len(line)
        n += 1
    return b''.join(parts)


CONTENT = mixed_32mib()


class Arriving(harness.EditorCase):
    def started(self):
        """An editor started on the large file, not waiting for its name."""
        ed = self.editor()
        ed.kill()
        ed.file('big.md', CONTENT)
        ed.start(ed.files / 'big.md', wait_title='', timeout=LONG)
        return ed

    def first_screen(self, ed):
        # Both at one reading: the bar still runs and the file's first line is drawn.
        ed.wait_js('%s && %s === "# Tides"' % (ARRIVING, FIRST_LINE),
                   'the first line drawn under the bar of a document still arriving', LONG,
                   show='[%s, %s]' % (ARRIVING, FIRST_LINE))
        # What arrives is no edit: the tab holds the bar alone, no unsaved mark.
        self.assertEqual(ed.tabs(), [''])

    def left_blank(self, ed):
        """One blank untitled document is all the window holds."""
        tabs = ed.tabs()
        self.assertEqual(len(tabs), 1, tabs)
        self.assertTrue(tabs[0].startswith(label('untitled')), tabs)
        self.assertTrue(ed.js('%s === ""' % TEXT))

    def whole(self, ed):
        ed.wait_title('^' + re.escape(title_of('big.md')) + '$', LONG)
        ed.wait_js('!%s' % ARRIVING, 'the bar gone once the document is whole', LONG)
        # A screen reader hears the tab as busy only while its document arrives.
        ed.wait_js('!document.querySelector(".tabs .tab[aria-busy]")', 'the tab no longer busy once whole', LONG,
                   show='[...document.querySelectorAll(".tabs .tab")].map((t) => t.outerHTML.slice(0, 120))')

    def test_the_first_lines_show_before_the_rest_and_what_arrived_saves_byte_for_byte(self):
        ed = self.started()
        with self.step('the first lines show under a bar while the rest arrives'):
            self.first_screen(ed)
            harness.SHOTS.mkdir(parents=True, exist_ok=True)
            ed.screenshot(harness.SHOTS / 'arriving-first-screen.png')
        with self.step('the whole document comes, named, and is not unsaved'):
            self.whole(ed)
            ed.wait_js('%s.length === %d' % (TEXT, len(CONTENT.decode()) - 1 - CONTENT.count(b'\r\n')),
                       'the whole text in the document', LONG, show='%s.length' % TEXT)
        with self.step('type at the end and save: the file is its old bytes and the typed one'):
            ed.key('ctrl+End')
            ed.type('!')
            ed.wait_title('^' + re.escape(title_of('big.md', dirty=True)) + '$', LONG)
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('big.md')) + '$', LONG)
            self.assertEqual(ed.read('big.md'), CONTENT + b'!')

    def test_keys_and_ctrl_s_while_it_arrives_neither_change_it_nor_write_half_of_it(self):
        path = None
        sizes = set()
        stop = threading.Event()

        def watch():
            while not stop.is_set():
                try:
                    sizes.add(path.stat().st_size)
                except FileNotFoundError:
                    sizes.add(None)

        ed = self.started()
        path = ed.files / 'big.md'
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            with self.step('type and press Ctrl+S while the document arrives'):
                self.first_screen(ed)
                ed.type('typed')
                ed.key('ctrl+s')
                # Still arriving after the keys: they met the document as it came.
                self.assertTrue(ed.js(ARRIVING), 'the document still arriving after the keys')
            with self.step('once whole, the saved notice shows and nothing typed is in it'):
                self.whole(ed)
                ed.wait_js('[...document.querySelectorAll(".notice")].some((n) => n.textContent === %r)'
                           % label('saved'), 'the notice %r' % label('saved'), LONG)
                self.assertEqual(ed.js(FIRST_LINE), '# Tides')
                self.assertFalse(ed.js('%s.includes("typed")' % TEXT))
        finally:
            stop.set()
            watcher.join()
        with self.step('the file was never anything but whole, and is its own bytes'):
            self.assertEqual(sizes, {len(CONTENT)})
            self.assertEqual(ed.read('big.md'), CONTENT)

    def test_closing_it_while_it_arrives_leaves_nothing_to_reopen_or_recover(self):
        ed = self.started()
        with self.step('close its tab while it arrives'):
            self.first_screen(ed)
            ed.key('ctrl+w')
            ed.wait_js('!%s' % ARRIVING, 'the arriving tab gone', LONG)
        with self.step('the rest of the stream brings nothing back, nor does reopening the closed tab'):
            ed.stays(4)
            ed.key('ctrl+shift+t')
            ed.stays(1)
            self.left_blank(ed)
        with self.step('after a restart nothing comes back for recovery'):
            ed.kill()
            ed.start(wait_title='^' + re.escape(title_of(label('untitled'))) + '$')
            ed.stays(2)
            self.assertEqual(ed.tabs(), [label('untitled')])

    def test_a_stream_that_breaks_off_takes_the_document_with_it(self):
        ed = self.editor()
        path = ed.file('big.md', CONTENT)
        with self.step('the page refuses the stream after its fifth block, as a broken channel would'):
            ed.run_js('const c = window.zoxChannel; const take = c.onbytes;'
                      ' c.onbytes = (m, b, i, s) => { if (/^open/.test(m) && i.offset >= 5 * %d)'
                      ' throw new Error("Broken"); return take(m, b, i, s); }' % BLOCK)
        with self.step('open the file with Ctrl+O'):
            ed.key('ctrl+o')
            ed.panel('open', path)
            ed.focus()
        with self.step('the open error shows, and the partial document is gone'):
            ed.wait_js('[...document.querySelectorAll(".notice")].some((n) => n.textContent === %r)'
                       % label('open_error'), 'the notice %r' % label('open_error'), LONG)
            ed.wait_js('!%s' % ARRIVING, 'the arriving tab gone', LONG)
            self.left_blank(ed)
        with self.step('nothing comes back after a restart, and the file is as it was'):
            ed.kill()
            ed.start(wait_title='^' + re.escape(title_of(label('untitled'))) + '$')
            ed.stays(2)
            self.assertEqual(ed.tabs(), [label('untitled')])
            self.assertEqual(ed.read('big.md'), CONTENT)


if __name__ == '__main__':
    harness.main()
