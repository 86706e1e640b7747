"""A killed editor loses nothing: unsaved text comes back at the next start."""

import re

import harness
from harness import label, title_of


class Recovery(harness.EditorCase):
    def test_unsaved_text_comes_back_after_sigkill(self):
        ed = self.editor('log.txt', files={'log.txt': 'kept on disk\n'})
        with self.step('type into the file and into a new document'):
            ed.key('ctrl+End')
            ed.type('unsaved words')
            ed.key('ctrl+n')
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 2', 'a second tab')
            ed.type('a fresh note')
            ed.wait_text('a fresh note')
        with self.step('the unsaved text reaches the user defaults'):
            harness.poll(lambda: ed.defaults().get('editor.recovery.v1', ''),
                         lambda v: 'unsaved words' in str(v) and 'a fresh note' in str(v), 10,
                         'both unsaved texts in the recovery record')
        with self.step('kill the program with SIGKILL and start it again without arguments'):
            ed.kill()
            ed.start()
        with self.step('both documents are back, marked unsaved, and the file is untouched'):
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 2', 'two recovered tabs',
                       show='document.querySelector(".tabs").textContent')
            tabs = ed.tabs()
            self.assertIn('log.txt \u2022', tabs)
            self.assertTrue(any(t.startswith(label('untitled')) and t.endswith('\u2022') for t in tabs), tabs)
            self.assertEqual(ed.read('log.txt'), b'kept on disk\n')
            texts = ed.js('[...document.querySelectorAll(".tabs .tab .name")].length')
            self.assertEqual(texts, 2)
        with self.step('the recovered file text is the edited one'):
            ed.click_page('.tabs .tab .name', text='log.txt \u2022')
            ed.wait_title('^' + re.escape(title_of('log.txt', dirty=True)) + '$')
            ed.wait_text('kept on disk\nunsaved words')


if __name__ == '__main__':
    harness.main()
