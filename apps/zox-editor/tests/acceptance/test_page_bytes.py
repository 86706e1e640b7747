"""What a save writes: the bytes the user typed and the bytes the file had, and
nothing else (no byte-order mark lost, no line ending rewritten, no control
character from a key that was not text)."""

import re
import subprocess

import harness
from harness import label, title_of

BOM = b'\xef\xbb\xbf'


def hexdump(data):
    """xxd's view of bytes, for a failure message."""
    return subprocess.run(['xxd'], input=data, capture_output=True).stdout.decode(errors='replace')


class Bytes(harness.EditorCase):
    def assert_bytes(self, got, want):
        self.assertEqual(got, want, 'on disk:\n%s\nexpected:\n%s' % (hexdump(got or b''), hexdump(want)))

    def save_and_read(self, ed, name):
        ed.key('ctrl+s')
        harness.poll(lambda: ed.title(), lambda t: t == title_of(name), 5, 'the title to show %s saved' % name)
        return ed.read(name)

    # file, its bytes, keys after moving to the end of the first line, bytes after the save
    EDITS = [
        ('bom.txt', BOM + b'abc\n', 'd', BOM + b'abcd\n'),
        ('bom-crlf.txt', BOM + b'one\r\ntwo\r\n', '!', BOM + b'one!\r\ntwo\r\n'),
        ('mixed.txt', b'one\r\ntwo\nthree\rfour\n', '!', b'one!\r\ntwo\nthree\rfour\n'),
        ('cr.txt', b'a\rb\r', '\n', b'a\r\rb\r'),
    ]

    def test_a_save_keeps_what_the_user_did_not_change(self):
        for name, before, typed, after in self.EDITS:
            with self.subTest(name):
                ed = self.editor(name, files={name: before})
                with self.step('type %r at the end of the first line' % typed):
                    ed.click_page('.cm-line', where=(0.02, 0.5))
                    ed.key('End')
                    ed.type(typed)
                    ed.wait_title('^' + re.escape(title_of(name, dirty=True)) + '$')
                    ed.wait_typed(typed)
                with self.step('save in place and compare the bytes'):
                    self.assert_bytes(self.save_and_read(ed, name), after)
                ed.kill()

    def test_the_status_line_names_a_byte_order_mark(self):
        ed = self.editor('bom.txt', files={'bom.txt': BOM + b'abc\n'})
        with self.step('the status shows the encoding with its mark'):
            ed.wait_js('[...document.querySelectorAll(".status span, .status option:checked")].some(s => s.textContent === %r)'
                       % label('bom'),
                       'a status item %r' % label('bom'), show='document.querySelector(".status").textContent')
        with self.step('the mark is no character of the text'):
            self.assertEqual(ed.text(), 'abc\n')

    # keys that leave the document by dismissing something; each must not reach the text
    DISMISSALS = [
        ('the quit prompt', ['ctrl+q'], 'Escape'),
        ('the close prompt', ['ctrl+w'], 'Escape'),
        ('the find bar', ['ctrl+f'], 'Escape'),
        ('the go-to bar', ['ctrl+l'], 'Escape'),
        ('nothing at all', [], 'Escape'),
    ]

    def test_escape_never_writes_into_the_document(self):
        for what, opening, dismissal in self.DISMISSALS:
            with self.subTest(what):
                ed = self.editor('abc.txt', files={'abc.txt': 'abc'})
                with self.step('type d at the end'):
                    ed.click_text_end()
                    ed.type('d')
                    ed.wait_text('abcd')
                with self.step('open %s and dismiss it with %s' % (what, dismissal)):
                    if opening:
                        ed.key(*opening)
                        if 'prompt' in what:
                            ed.wait_prompt()
                        else:
                            ed.wait_js('document.activeElement && document.activeElement.closest(".bar")',
                                       'the focus in the bar')
                    ed.key(dismissal)
                    ed.wait_no_prompt()
                    ed.wait_js('document.activeElement && !!document.activeElement.closest(".cm-editor")',
                               'the focus back in the text', show='document.activeElement.outerHTML.slice(0, 80)')
                with self.step('save: the file holds what was typed and nothing more'):
                    ed.type('e')
                    ed.wait_text('abcde')
                    self.assert_bytes(self.save_and_read(ed, 'abc.txt'), b'abcde')
                ed.kill()


if __name__ == '__main__':
    harness.main()
