"""Saving: in place (the bytes on disk compared exactly), a new document
through the save panel, and Save as."""

import re

import harness
from harness import title_of


class SaveInPlace(harness.EditorCase):
    # file name, bytes before, bytes after typing "+1" at the very end and Ctrl+S
    FILES = [
        ('lf.txt', b'one\ntwo\n', b'one\ntwo\n+1'),
        ('crlf.txt', b'one\r\ntwo\r\n', b'one\r\ntwo\r\n+1'),
        ('no-newline.md', b'# Title', b'# Title+1'),
        ('bom.txt', b'\xef\xbb\xbfmarked\n', b'\xef\xbb\xbfmarked\n+1'),
        ('utf8.txt', 'ünïcödé ☕\n'.encode(), 'ünïcödé ☕\n+1'.encode()),
    ]

    def test_ctrl_s_writes_the_file_as_it_was_with_the_edit(self):
        for name, before, after in self.FILES:
            with self.subTest(name):
                ed = self.editor(name, files={name: before})
                with self.step('type at the end of %s' % name):
                    ed.key('ctrl+End')
                    ed.type('+1')
                    ed.wait_title('^' + re.escape(title_of(name, dirty=True)) + '$')
                    ed.wait_typed('+1')
                with self.step('Ctrl+S writes exactly the file with the edit'):
                    ed.key('ctrl+s')
                    ed.wait_file(name, after)
                    ed.wait_title('^' + re.escape(title_of(name)) + '$')
                    self.assertEqual(sorted(p.name for p in ed.files.iterdir()), [name],
                                     'the save left other files beside it')


class SaveNew(harness.EditorCase):
    def test_a_new_document_is_saved_through_the_panel_then_in_place(self):
        ed = self.editor()
        target = ed.files / 'drafts' / 'first.md'
        target.parent.mkdir()
        with self.step('type into the new document and Ctrl+S'):
            ed.type('first draft')
            ed.key('ctrl+s')
        with self.step('type the path into the save panel'):
            ed.panel('save', target)
        with self.step('the file holds the text and the document takes its name'):
            ed.wait_file(target, 'first draft')
            ed.wait_title('^' + re.escape(title_of('first.md')) + '$')
        with self.step('the next Ctrl+S writes the same file without a panel'):
            ed.type(' and more')
            ed.key('ctrl+s')
            ed.wait_file(target, 'first draft and more')
            self.assertEqual(ed.windows('^%s$' % re.escape(harness.panel_title('save'))), [])

    def test_save_as_writes_a_copy_under_the_new_name(self):
        ed = self.editor('old.txt', files={'old.txt': 'kept\n'})
        with self.step('edit, then Shift+Ctrl+S and type a new path'):
            ed.key('ctrl+End')
            ed.type('copy')
            ed.key('ctrl+shift+s')
            ed.panel('save', ed.files / 'new.txt')
        with self.step('the copy holds the edit, the old file is left alone'):
            ed.wait_file('new.txt', 'kept\ncopy')
            self.assertEqual(ed.read('old.txt'), b'kept\n')
            ed.wait_title('^' + re.escape(title_of('new.txt')) + '$')


if __name__ == '__main__':
    harness.main()
