"""Closing with unsaved changes, every answer of the prompt by click and by
key; quitting with Ctrl+Q."""

import re

import harness
from harness import label, title_of

# How each answer is given from the keyboard: the first button has the focus.
KEYS = {'save': ['Return'], 'discard': ['Tab', 'Return'], 'cancel': ['Escape']}


class CloseDocument(harness.EditorCase):
    # answer, how (click or key), how the close is asked for
    CASES = [(answer, how) for answer in ('save', 'discard', 'cancel') for how in ('click', 'key')]

    def answer(self, ed, answer, how):
        if how == 'click':
            ed.click_prompt(answer)
        else:
            ed.key(*KEYS[answer])
        ed.wait_no_prompt()

    def test_closing_an_edited_document_asks_and_does_what_was_answered(self):
        for answer, how in self.CASES:
            with self.subTest(answer=answer, how=how):
                ed = self.editor('f.txt', files={'f.txt': 'base\n'})
                with self.step('edit, then close the tab by %s' % ('its close button' if how == 'click' else 'Ctrl+W')):
                    ed.key('ctrl+End')
                    ed.type('edit')
                    ed.wait_title('^' + re.escape(title_of('f.txt', dirty=True)) + '$')
                    ed.wait_typed('edit')
                    if how == 'click':
                        ed.click_page('.tabs .tab .close')
                    else:
                        ed.key('ctrl+w')
                    p = ed.wait_prompt('confirm_close')
                    self.assertEqual(p['buttons'], [label('save'), label('discard'), label('cancel')])
                with self.step('answer %s by %s' % (label(answer), how)):
                    self.answer(ed, answer, how)
                with self.step('the outcome of %s' % label(answer)):
                    if answer == 'save':
                        ed.wait_file('f.txt', 'base\nedit')
                        ed.wait_js('document.querySelectorAll(".tabs .tab").length === 1 && '
                                   'document.querySelector(".tabs .tab .name").textContent.startsWith(%s)'
                                   % harness.json.dumps(label('untitled')), 'only a new document left',
                                   show='document.querySelector(".tabs").textContent')
                    elif answer == 'discard':
                        ed.wait_js('document.querySelectorAll(".tabs .tab").length === 1 && '
                                   'document.querySelector(".tabs .tab .name").textContent.startsWith(%s)'
                                   % harness.json.dumps(label('untitled')), 'only a new document left',
                                   show='document.querySelector(".tabs").textContent')
                        self.assertEqual(ed.read('f.txt'), b'base\n')
                    else:
                        self.assertEqual(ed.tabs(), ['f.txt \u2022'])
                        ed.wait_text('base\nedit')
                        self.assertEqual(ed.read('f.txt'), b'base\n')
                with self.step('the answering key or click left the text alone and the keys go to it'):
                    ed.type('Z')
                    ed.wait_js('%s.endsWith("Z")' % harness.TEXT, 'typing to reach the text', show=harness.TEXT)
                    text = ed.text()
                    self.assertNotIn('\x1b', text)
                    self.assertEqual(text, 'base\neditZ' if answer == 'cancel' else 'Z')


class Quit(harness.EditorCase):
    def test_ctrl_q_with_nothing_unsaved_ends_the_program(self):
        ed = self.editor('f.txt', files={'f.txt': 'base\n'})
        with self.step('Ctrl+Q'):
            ed.key('ctrl+q')
            self.assertEqual(ed.wait_exit(10), 0)

    # answer, how, whether the program ends, the file afterwards
    CASES = [
        ('save', 'click', True, b'base\nedit'),
        ('save', 'key', True, b'base\nedit'),
        ('discard', 'click', True, b'base\n'),
        ('discard', 'key', True, b'base\n'),
        ('cancel', 'click', False, b'base\n'),
        ('cancel', 'key', False, b'base\n'),
    ]

    def test_quitting_over_unsaved_work_asks_first(self):
        for answer, how, ends, on_disk in self.CASES:
            with self.subTest(answer=answer, how=how):
                ed = self.editor('f.txt', files={'f.txt': 'base\n'})
                with self.step('edit, then Ctrl+Q'):
                    ed.key('ctrl+End')
                    ed.type('edit')
                    ed.wait_title('^' + re.escape(title_of('f.txt', dirty=True)) + '$')
                    ed.wait_typed('edit')
                    ed.key('ctrl+q')
                    ed.wait_prompt('unsaved')
                with self.step('answer %s by %s' % (label(answer), how)):
                    if how == 'click':
                        ed.click_prompt(answer)
                    else:
                        ed.key(*KEYS[answer])
                with self.step('the program %s' % ('ends' if ends else 'stays')):
                    if ends:
                        self.assertEqual(ed.wait_exit(10), 0)
                    else:
                        ed.wait_no_prompt()
                        ed.stays(1.0)
                        ed.wait_text('base\nedit')
                    self.assertEqual(ed.read('f.txt'), on_disk)


if __name__ == '__main__':
    harness.main()
