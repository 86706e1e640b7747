"""The start: a file named at the start is the window's first tab; a blank
untitled document appears only when no file is named or none of them opens."""

import re
import subprocess
import threading

import harness
from harness import label, title_of

TIDES = '# Tide tables\n\nHigh water at noon.\n'


class TitleWatch:
    """Every title the editor's window shows from the moment it is mapped,
    as xprop reports each change of it."""

    def __init__(self, ed):
        self.titles = []
        self._ed = ed
        self._spy = None
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        # The window is mapped well before the page sends its first title.
        wid = None
        while not self._stop.is_set() and wid is None:
            proc = self._ed.proc
            if proc is not None and proc.poll() is None:
                found = harness.windows(pid=proc.pid)
                wid = found[0] if found else None
            if wid is None:
                self._stop.wait(0.005)
        if wid is None:
            return
        self._spy = subprocess.Popen(['xprop', '-spy', '-id', str(wid), '_NET_WM_NAME'],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in self._spy.stdout:
            m = re.search(r'= "(.*)"$', line.rstrip('\n'))
            if m:
                self.titles.append(m.group(1))

    def stop(self):
        self._stop.set()
        if self._spy:
            self._spy.kill()
            self._spy.wait()
        self._thread.join(5)
        return self.titles


class StartedWithFiles(harness.EditorCase):
    def watched(self, *args, files, wait_title):
        ed = self.editor(*args, files=files, start=False)
        watch = TitleWatch(ed)
        try:
            ed.start(*[ed.files / a for a in args], wait_title=wait_title)
            ed.stays(0.5)
        finally:
            titles = watch.stop()
        return ed, titles

    def test_a_file_named_at_the_start_is_the_only_tab_from_the_first(self):
        # files on disk, names on the command line, the tabs and the title in front
        cases = [
            ('one file', {'tides.md': TIDES}, ['tides.md'], ['tides.md'], 'tides.md', TIDES),
            ('one that opens after one that does not', {'tides.md': TIDES}, ['gone.md', 'tides.md'],
             ['tides.md'], 'tides.md', TIDES),
        ]
        for what, files, args, tabs, front, text in cases:
            with self.subTest(what):
                ed, titles = self.watched(*args, files=files,
                                          wait_title='^' + re.escape(title_of(front)) + '$')
                with self.step('the file shows in the one tab'):
                    ed.wait_text(text)
                    self.assertEqual(ed.tabs(), tabs)
                with self.step('no untitled document was shown before it'):
                    self.assertTrue(titles, 'xprop saw no title')
                    untitled = [t for t in titles if t.startswith(label('untitled'))]
                    self.assertEqual(untitled, [], titles)
                ed.kill()

    def test_files_that_cannot_be_opened_leave_their_notice_and_one_untitled_document(self):
        # files on disk, names on the command line
        cases = [
            ('a missing file', {}, ['gone.md']),
            ('a file that is not UTF-8', {'latin.txt': b'caf\xe9\n'}, ['latin.txt']),
            ('a folder and a missing file', {'notes/keep.md': 'x'}, ['notes', 'gone.md']),
        ]
        for what, files, args in cases:
            with self.subTest(what):
                ed, _ = self.watched(*args, files=files,
                                     wait_title='^' + re.escape(title_of(label('untitled'))) + '$')
                with self.step('the page says the file could not open'):
                    ed.wait_js('document.querySelector(".notices").textContent.includes(%r)' % label('open_error'),
                               'the open error notice', show='document.querySelector(".notices").textContent')
                with self.step('one blank untitled document, ready for typing'):
                    ed.stays(0.5)
                    self.assertEqual(ed.tabs(), [label('untitled')])
                    self.assertEqual(ed.text(), '')
                    ed.type('ebb')
                    ed.wait_typed('ebb')
                ed.kill()


if __name__ == '__main__':
    harness.main()
