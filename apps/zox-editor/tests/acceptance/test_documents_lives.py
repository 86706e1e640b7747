"""A document's life around its file: Discard at quit discards, a recovered
document remembers its file, and Revert to saved reads the file again."""

import re

import harness
from harness import label, title_of


class DocumentsLives(harness.EditorCase):
    def test_discard_at_quit_leaves_nothing_to_recover(self):
        ed = self.editor('notes.txt', files={'notes.txt': 'on disk\n'})
        with self.step('type, and wait for the unsaved text to be kept for recovery'):
            ed.key('ctrl+End')
            ed.type('draft')
            ed.wait_typed('draft')
            harness.poll(lambda: str(ed.defaults().get('editor.recovery.v1', '')), lambda v: 'draft' in v, 10,
                         'the unsaved text in the recovery record')
        with self.step('quit and choose Discard'):
            ed.key('ctrl+q')
            ed.click_prompt('discard')
            ed.wait_exit()
        with self.step('start again: nothing comes back, and the file is as it was'):
            ed.start()
            ed.stays(1.5)
            self.assertFalse(any(t.endswith('\u2022') for t in ed.tabs()), ed.tabs())
            self.assertNotIn(label('recovered'), ed.js('document.querySelector(".notices").textContent'))
            self.assertEqual(ed.read('notes.txt'), b'on disk\n')

    def test_a_recovered_document_shows_where_its_file_was(self):
        ed = self.editor('plan.md', files={'plan.md': '# Plan\n'})
        location = str(ed.files / 'plan.md')
        with self.step('type, wait for the recovery record, and kill the program'):
            ed.key('ctrl+End')
            ed.type('more')
            ed.wait_typed('more')
            harness.poll(lambda: str(ed.defaults().get('editor.recovery.v1', '')), lambda v: 'more' in v, 10,
                         'the unsaved text in the recovery record')
            ed.kill()
        with self.step('start again without arguments: the recovered tab shows the file\'s location when pointed at'):
            ed.start()
            ed.wait_js('[...document.querySelectorAll(".tab .name")].some((b) => b.textContent === %r)'
                       % 'plan.md \u2022', 'the recovered tab', show='document.querySelector(".tabs").textContent')
            x, y = ed.page_point('.tab .name', text='plan.md \u2022')
            ed.move(x, y)
            ed.wait_js('!document.querySelector(".tip").hidden && document.querySelector(".tip").textContent === %r'
                       % location, 'the location in the tab\'s tip', show='document.querySelector(".tip").textContent')

    def test_revert_to_saved_after_a_conflict_reads_the_file_again(self):
        ed = self.rewritten_while_edited()
        with self.step('save: the conflict notice offers Revert to saved'):
            ed.key('ctrl+s')
            ed.wait_js('[...document.querySelectorAll(".notice button")].some((b) => b.textContent === %r)'
                       % label('restore'), 'a Revert to saved button in the notice')
        with self.step('choose it and confirm: the tab reads the file as it is on disk'):
            ed.click_page('.notice button', text=label('restore'))
            ed.wait_prompt('confirm_revert')
            ed.click_prompt('restore')
            ed.wait_text('theirs\n')
            ed.wait_title('^' + re.escape(title_of('story.txt')) + '$')
            self.assertEqual(len(ed.tabs()), 1, ed.tabs())
        with self.step('the tab is the file again: typing and saving writes in place'):
            ed.key('ctrl+End')
            ed.type('ours')
            ed.wait_typed('ours')
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('story.txt')) + '$')
            ed.wait_file('story.txt', b'theirs\nours')


if __name__ == '__main__':
    harness.main()
