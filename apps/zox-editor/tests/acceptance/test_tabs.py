"""Two documents in tabs, and a whole session without the mouse."""

import re

import harness
from harness import label, title_of


class Tabs(harness.EditorCase):
    def test_two_documents_keep_their_own_text_and_state(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'alpha\n', 'b.txt': 'beta\n'})
        with self.step('click the first tab and type into it'):
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 2', 'two tabs')
            ed.click_page('.tabs .tab .name', text='a.txt')
            ed.wait_title('^' + re.escape(title_of('a.txt')) + '$')
            ed.key('ctrl+End')
            ed.type('more a')
            ed.wait_text('alpha\nmore a')
            ed.wait_js('document.querySelector(".tabs .tab .name").textContent === "a.txt \u2022"',
                       'the tab to mark the document unsaved')
        with self.step('click the second tab: its own text, its own title'):
            ed.click_page('.tabs .tab .name', text='b.txt')
            ed.wait_title('^' + re.escape(title_of('b.txt')) + '$')
            ed.wait_text('beta\n')
            self.assertEqual(ed.tabs(), ['a.txt \u2022', 'b.txt'])
        with self.step('Ctrl+S saves only the document in front'):
            ed.key('ctrl+End')
            ed.type('more b')
            ed.key('ctrl+s')
            ed.wait_file('b.txt', 'beta\nmore b')
            self.assertEqual(ed.read('a.txt'), b'alpha\n')
        with self.step('a new document from the toolbar is a third tab in front'):
            ed.click_page('.toolbar button[aria-label="%s"]' % label('new_doc'))
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 3', 'three tabs',
                       show='document.querySelector(".tabs").textContent')
            ed.wait_text('')
            ed.type('third')
            ed.wait_text('third')
        with self.step('back on the first tab its unsaved text is still there'):
            ed.click_page('.tabs .tab .name', text='a.txt \u2022')
            ed.wait_text('alpha\nmore a')


class KeyboardOnly(harness.EditorCase):
    def test_a_session_without_the_mouse(self):
        ed = self.editor()
        target = ed.files / 'kb.md'
        with self.step('type a new document and save it through the panel by keys'):
            ed.type('# Keys\nno mouse here\nnone at all')
            ed.key('ctrl+s')
            ed.panel('save', target)
            ed.wait_file(target, '# Keys\nno mouse here\nnone at all')
            ed.wait_title('^' + re.escape(title_of('kb.md')) + '$')
        with self.step('Ctrl+F, a word, Escape: the cursor sits on the match'):
            ed.key('ctrl+f')
            ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar')
            ed.type('mouse')
            ed.key('Escape')
            ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')
            ed.type('MOUSE')
            ed.wait_text('# Keys\nno MOUSE here\nnone at all')
        with self.step('Ctrl+L 3, Return, then Home and type'):
            ed.key('ctrl+l')
            ed.type('3')
            ed.key('Return')
            ed.type('> ')
            ed.wait_text('# Keys\nno MOUSE here\n> none at all')
        with self.step('Ctrl+S in place, Ctrl+W closes, Shift+Ctrl+T reopens'):
            ed.key('ctrl+s')
            ed.wait_file(target, '# Keys\nno MOUSE here\n> none at all')
            ed.key('ctrl+w')
            ed.wait_js('document.querySelector(".tabs .tab .name").textContent.startsWith(%s)'
                       % harness.json.dumps(label('untitled')), 'a new document in place of the closed one',
                       show='document.querySelector(".tabs").textContent')
            ed.key('ctrl+shift+t')
            ed.wait_title('^' + re.escape(title_of('kb.md')) + '$')
            ed.wait_text('# Keys\nno MOUSE here\n> none at all')
        with self.step('Ctrl+Q ends the program'):
            ed.key('ctrl+q')
            self.assertEqual(ed.wait_exit(10), 0)


if __name__ == '__main__':
    harness.main()
