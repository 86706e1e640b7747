"""A file whose tab was closed opens again, by every way a user opens a file:
File ▸ Open, the sidebar's recent list, a second launch on the same session
bus. It comes back as it is on disk, edits discarded on closing stay
discarded, and Reopen closed tab (Ctrl+Shift+T) after it makes no second tab."""

import re
import shutil

import harness
from harness import WAIT, label, title_of
from test_handoff import Case, SessionBus

TEXT = 'first line\n'


class ReopenClosed(Case):
    def close_with_edits_discarded(self, ed):
        with self.step('type into r1.txt, close it with Ctrl+W and discard the edits'):
            ed.key('ctrl+End')
            ed.type('thrown away')
            ed.wait_typed('thrown away')
            ed.key('ctrl+w')
            ed.wait_prompt('confirm_close')
            ed.click_prompt('discard')
            ed.wait_no_prompt()
            harness.poll(ed.tabs, lambda t: 'r1.txt' not in ' '.join(t), WAIT, 'the r1.txt tab to close')

    def back_once_and_saves(self, ed):
        with self.step('r1.txt is back, once, as it is on disk, clean'):
            ed.wait_title('^' + re.escape(title_of('r1.txt')) + '$')
            ed.wait_text(TEXT)
            self.assertEqual(ed.tabs(), ['r1.txt'])
            self.assertEqual(ed.js('document.querySelectorAll(".notices .notice").length && '
                                   '[...document.querySelectorAll(".notices .notice")].map((n) => n.textContent)'
                                   '.filter((t) => t.includes(%r)).length' % label('open_error')), 0)
        with self.step('Ctrl+Shift+T after it opens no second tab and loses nothing'):
            ed.focus()
            ed.key('ctrl+shift+t')
            ed.stays(0.5)
            self.assertEqual(ed.tabs(), ['r1.txt'])
            ed.wait_text(TEXT)
        with self.step('the tab is the file: typing and Ctrl+S write it in place'):
            ed.key('ctrl+End')
            ed.type('kept')
            ed.wait_typed('kept')
            ed.key('ctrl+s')
            ed.wait_file('r1.txt', TEXT + 'kept')
            ed.wait_title('^' + re.escape(title_of('r1.txt')) + '$')

    def test_file_open_brings_a_closed_file_back(self):
        ed = self.editor('r1.txt', files={'r1.txt': TEXT})
        self.close_with_edits_discarded(ed)
        with self.step('File ▸ Open, r1.txt in the panel'):
            ed.menu('file_menu', 'open')
            ed.panel('open', ed.file('r1.txt'))
        self.back_once_and_saves(ed)

    def test_the_recent_list_brings_a_closed_file_back(self):
        ed = self.editor('r1.txt', files={'r1.txt': TEXT})
        self.close_with_edits_discarded(ed)
        with self.step('click r1.txt in the sidebar\'s recent files'):
            ed.click_page('.sidebar button[title]', text='r1.txt')
        self.back_once_and_saves(ed)

    def test_a_second_launch_brings_a_closed_file_back(self):
        if not shutil.which('dbus-daemon'):
            self.skipTest('no dbus-daemon')
        bus = SessionBus()
        self.addCleanup(bus.stop)
        ed = self.editor('r1.txt', files={'r1.txt': TEXT}, env={'DBUS_SESSION_BUS_ADDRESS': bus.address})
        self.close_with_edits_discarded(ed)
        with self.step('zox-editor r1.txt, a second launch on the same session bus'):
            second = self.launch(ed, 'r1.txt')
            self.assertEqual(self.ended(second), 0)
        self.back_once_and_saves(ed)

    def test_a_tab_saved_on_closing_comes_back_saved_by_ctrl_shift_t_and_by_the_recent_list(self):
        ed = self.editor('r1.txt', files={'r1.txt': TEXT, 'r2.txt': 'second\n'})
        with self.step('close r1.txt with its edits kept (Save), then reopen it with Ctrl+Shift+T'):
            ed.key('ctrl+End')
            ed.type('saved edit')
            ed.wait_typed('saved edit')
            ed.key('ctrl+w')
            ed.wait_prompt('confirm_close')
            ed.click_prompt('save')
            ed.wait_file('r1.txt', TEXT + 'saved edit')
            ed.key('ctrl+shift+t')
            ed.wait_title('^' + re.escape(title_of('r1.txt')) + '$')
            ed.wait_text(TEXT + 'saved edit')
        with self.step('close it again and open it from the recent list: the saved text, once'):
            ed.key('ctrl+w')
            harness.poll(ed.tabs, lambda t: 'r1.txt' not in t, WAIT, 'the r1.txt tab to close')
            ed.click_page('.sidebar button[title]', text='r1.txt')
            ed.wait_title('^' + re.escape(title_of('r1.txt')) + '$')
            ed.wait_text(TEXT + 'saved edit')
            self.assertEqual(ed.tabs(), ['r1.txt'])


if __name__ == '__main__':
    harness.main()
