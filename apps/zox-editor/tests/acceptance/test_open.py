"""Opening files: from the command line and through the open panel."""

import re

import harness
from harness import label, title_of

TIDES = '# Tide tables\n\nHigh water at noon.\n'


class FromCommandLine(harness.EditorCase):
    # name, bytes on disk, text the page shows, status item that must show
    FILES = [
        ('tides.md', TIDES.encode(), TIDES, label('markdown')),
        ('café.txt', 'naïve ☕ — über\n'.encode(), 'naïve ☕ — über\n', label('utf8')),
        ('dos.txt', b'first\r\nsecond\r\n', 'first\nsecond\n', label('crlf')),
        ('empty.rs', b'', '', label('rust')),
    ]

    def test_a_file_named_on_the_command_line_is_shown(self):
        for name, data, text, shown in self.FILES:
            with self.subTest(name):
                ed = self.editor(name, files={name: data})
                with self.step('start with %s' % name):
                    ed.wait_title('^' + re.escape(title_of(name)) + '$')
                    ed.wait_text(text)
                    ed.wait_js('document.querySelector(".status").textContent.includes(%r)' % shown,
                               'the status line to show %r' % shown, show='document.querySelector(".status").textContent')
                    self.assertEqual(ed.tabs(), [name])
                ed.kill()

    def test_two_files_open_in_two_tabs_the_last_in_front(self):
        ed = self.editor('a.txt', 'b.txt', files={'a.txt': 'alpha\n', 'b.txt': 'beta\n'})
        with self.step('both files are tabs'):
            ed.wait_js('document.querySelectorAll(".tabs .tab").length === 2', 'two tabs', show='document.querySelector(".tabs").textContent')
            self.assertEqual(ed.tabs(), ['a.txt', 'b.txt'])
            ed.wait_title('^' + re.escape(title_of('b.txt')) + '$')
            ed.wait_text('beta\n')

    def test_files_of_two_languages_each_take_their_colours(self):
        # The languages are read in when the first document needs one, and
        # reach the documents opened before they came.
        keyword = "document.querySelectorAll('.cm-content .tok-keyword').length"
        ed = self.editor('tide.rs', 'moon.py', files={'tide.rs': 'fn main() {}\n', 'moon.py': 'def phase(): pass\n'})
        with self.step('the file in front is coloured'):
            ed.wait_title('^' + re.escape(title_of('moon.py')) + '$')
            ed.wait_js(keyword + ' > 0', 'the Python keyword coloured', show=keyword)
        with self.step('a click on the tab behind shows it coloured too'):
            ed.click_page('.tabs .tab:first-child .name')
            ed.wait_title('^' + re.escape(title_of('tide.rs')) + '$')
            ed.wait_js(keyword + ' > 0', 'the Rust keyword coloured', show=keyword)
            self.assertEqual(ed.js("document.querySelector('.cm-content .tok-keyword').textContent"), 'fn')


class OpenPanel(harness.EditorCase):
    # how the user asks for the panel
    WAYS = ['ctrl+o', 'file menu', 'toolbar button']

    def test_the_open_panel_opens_the_typed_file(self):
        for way in self.WAYS:
            with self.subTest(way):
                ed = self.editor()
                path = ed.file('notes/log.txt', 'Ebb at six.\n')
                with self.step('ask for the open panel by %s' % way):
                    if way == 'ctrl+o':
                        ed.key('ctrl+o')
                    elif way == 'file menu':
                        ed.menu('file_menu', 'open')
                    else:
                        ed.click_page('.toolbar button[aria-label="%s"]' % label('open'))
                with self.step('type the path into the panel'):
                    ed.panel('open', path)
                with self.step('the file is shown'):
                    ed.wait_title('^' + re.escape(title_of('log.txt')) + '$')
                    ed.wait_text('Ebb at six.\n')
                    self.assertEqual(ed.tabs(), ['log.txt'])
                ed.kill()


class FailedOpen(harness.EditorCase):
    # file name, bytes on disk, the cause the log gives
    FILES = [
        ('latin.txt', b'caf\xe9\n', 'Open: cannot open a file that is not UTF-8 text without zero bytes'),
        ('nul.txt', b'one\0two\n', 'Open: cannot open a file that is not UTF-8 text without zero bytes'),
    ]

    def test_a_file_that_will_not_open_is_told_on_the_page_and_its_cause_logged(self):
        for name, data, cause in self.FILES:
            with self.subTest(name):
                ed = self.editor()
                path = ed.file(name, data)
                tabs = ed.tabs()
                with self.step('open %s through the panel' % name):
                    ed.key('ctrl+o')
                    ed.panel('open', path)
                with self.step('the page says it could not open it'):
                    ed.wait_js('document.querySelector(".notices").textContent.includes(%r)' % label('open_error'),
                               'the open error notice', show='document.querySelector(".notices").textContent')
                    self.assertEqual(ed.tabs(), tabs)
                with self.step('the log names the file and why'):
                    expected = 'opening `%s`: %s' % (path, cause)
                    harness.poll(ed.log, lambda log: expected in log, harness.WAIT, 'the log to say %r' % expected)
                ed.kill()


if __name__ == '__main__':
    harness.main()
