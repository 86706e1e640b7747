"""A save that fails says so until the user deals with it: a conflict offers
Save as (and Revert to saved while the file can be read again), a save error
stays until dismissed, by a click or by Escape from the keyboard."""

import os
import re
import time

import harness
from harness import label, title_of

NOTICES = ("[...document.querySelectorAll('.notices .notice')].map((n) => ({text: n.querySelector('span')"
           " ? n.querySelector('span').textContent : n.textContent,"
           " buttons: [...n.querySelectorAll('button')].map((b) => b.textContent)}))")


def notices(ed):
    return ed.js(NOTICES)


def lasting(ed, key):
    """The notices that read the catalog text of key, with their buttons."""
    return [n for n in notices(ed) if n['text'].startswith(label(key))]


class FailedSaves(harness.EditorCase):
    def test_a_conflict_offers_save_as_and_the_bytes_land_in_the_chosen_file(self):
        ed = self.rewritten_while_edited()
        with self.step('Ctrl+S: the conflict notice offers Save as beside Revert to saved, and Cancel'):
            ed.key('ctrl+s')
            shown = harness.poll(lambda: lasting(ed, 'conflict'), bool, harness.WAIT, 'the conflict notice')
            self.assertEqual(sorted(shown[0]['buttons']), sorted([label('save_as'), label('restore'), label('cancel')]))
        with self.step('its Save as leads to the save panel; the edited bytes land in the chosen file'):
            ed.click_page('.notice button', text=label('save_as'))
            ed.panel('save', ed.file('mine.txt'))
            ed.wait_file('mine.txt', b'first\nmine')
            ed.wait_title('^' + re.escape(title_of('mine.txt')) + '$')
            self.assertEqual(ed.read('story.txt'), b'theirs\n')
            self.assertEqual(lasting(ed, 'conflict'), [])
        with self.step('the tab is the new file: a further save writes it in place'):
            ed.key('ctrl+End')
            ed.type('!')
            ed.wait_typed('!')
            ed.key('ctrl+s')
            ed.wait_file('mine.txt', b'first\nmine!')

    def test_a_file_changed_on_disk_after_opening_conflicts_at_save_whatever_its_length(self):
        # What the file held is known by its length and digest alone: a rewrite
        # that keeps the length must conflict as surely as one that does not,
        # on the atomic road and on the in-place one (a file with another link).
        cases = [
            ('same length', b'First\n', False),
            ('another length', b'theirs\n', False),
            ('same length, another link', b'First\n', True),
        ]
        for what, theirs, linked in cases:
            with self.subTest(what):
                ed = self.editor(start=False)
                path = ed.file('story.txt', 'first\n')
                if linked:
                    os.link(path, ed.file('other name.txt'))
                ed.start(path)
                with self.step(what + ': type; meanwhile another program rewrites the file'):
                    ed.key('ctrl+End')
                    ed.type('mine')
                    ed.wait_typed('mine')
                    ed.file('story.txt', theirs)
                with self.step(what + ': Ctrl+S shows the conflict and leaves their bytes'):
                    ed.key('ctrl+s')
                    harness.poll(lambda: lasting(ed, 'conflict'), bool, harness.WAIT, 'the conflict notice')
                    self.assertEqual(ed.read('story.txt'), theirs)
                    if linked:
                        self.assertEqual(os.stat(path).st_nlink, 2)

    def test_another_users_file_that_cannot_be_written_is_saved_elsewhere_by_save_as(self):
        # Run as nobody: root may write any file.
        ed = self.editor(start=False, user=(65534, 65534, []))
        path = ed.file('نص الجذر.txt', 'سطر\nligne\n')
        os.chown(path, 0, 0)
        os.chmod(path, 0o644)
        os.chmod(path.parent, 0o777)
        ed.start(path)
        with self.step('type and Ctrl+S: the save error notice offers Save as, the file is untouched'):
            ed.key('ctrl+End')
            ed.type('ajouté')
            ed.wait_typed('ajouté')
            ed.key('ctrl+s')
            shown = harness.poll(lambda: lasting(ed, 'save_error'), bool, harness.WAIT, 'the save error notice')
            self.assertIn(label('save_as'), shown[0]['buttons'])
            self.assertEqual(ed.read(path), 'سطر\nligne\n'.encode())
            self.assertEqual(os.stat(path).st_uid, 0)
        with self.step('its Save as leads to the save panel; the edited bytes land in a file of ours'):
            ed.click_page('.notice button', text=label('save_as'))
            mine = ed.files / 'copie.txt'
            ed.panel('save', mine)
            ed.wait_file(mine, 'سطر\nligne\najouté'.encode())
            self.assertEqual(os.stat(mine).st_uid, 65534)
            self.assertEqual(ed.read(path), 'سطر\nligne\n'.encode())

    def test_a_save_error_stays_until_dismissed_and_escape_gives_the_keys_back_to_the_text(self):
        ed = self.editor('locked.txt', files={'locked.txt': 'kept\n'})
        path = ed.file('locked.txt')
        os.chmod(path, 0o444)
        with self.step('type and save a file made read-only after it opened'):
            ed.key('ctrl+End')
            ed.type('more')
            ed.wait_typed('more')
            ed.key('ctrl+s')
            harness.poll(lambda: lasting(ed, 'save_error'), bool, harness.WAIT, 'the save error notice')
        with self.step('the notice is still there well past a passing notice, with Save as and Cancel'):
            time.sleep(5)
            shown = lasting(ed, 'save_error')
            self.assertEqual([sorted(n['buttons']) for n in shown], [sorted([label('save_as'), label('cancel')])])
            self.assertEqual(ed.read('locked.txt'), b'kept\n')
        with self.step('Escape in the text dismisses it; the keys still go to the text'):
            ed.key('Escape')
            harness.poll(lambda: lasting(ed, 'save_error'), lambda n: n == [], harness.WAIT, 'no save error notice')
            self.assertEqual(ed.focused(), 'editor')
            ed.type('X')
            ed.wait_typed('moreX')
        with self.step('again: F6 takes the keys to the notice, Escape dismisses it and gives them back'):
            ed.key('ctrl+s')
            harness.poll(lambda: lasting(ed, 'save_error'), bool, harness.WAIT, 'the save error notice')
            ed.key('F6')
            harness.poll(ed.focused, lambda f: f is not None and f.startswith('button'), harness.WAIT,
                         'a button of the notice focused')
            ed.key('Escape')
            harness.poll(lambda: lasting(ed, 'save_error'), lambda n: n == [], harness.WAIT, 'no save error notice')
            harness.poll(ed.focused, lambda f: f == 'editor', harness.WAIT, 'the text focused again')
            ed.type('Y')
            ed.wait_typed('moreXY')
            self.assertEqual(ed.read('locked.txt'), b'kept\n')

    def test_revert_is_offered_only_while_the_file_is_in_the_recent_list(self):
        names = ['f%02d.txt' % i for i in range(11)]
        ed = self.editor(*names, files={n: 'text of %s\n' % n for n in names})
        with self.step('the first of eleven files, changed on disk, has left the ten recent files'):
            # Eleven tabs pass the strip's width: the sidebar's list of documents shows them all.
            ed.click_page('.sidebar section:first-child button', text='f00.txt')
            ed.wait_title('^' + re.escape(title_of('f00.txt')) + '$')
            ed.wait_text('text of f00.txt\n')
            ed.file('f00.txt', b'changed on disk\n')
            recent = ed.js("[...document.querySelectorAll('.sidebar button[title]')].map((b) => b.textContent)")
            self.assertNotIn('f00.txt', recent)
        with self.step('the actions menu shows Revert to saved disabled'):
            ed.click_page('.toolbar button.actions')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to open')
            disabled = ed.js("[...document.querySelectorAll('.menu button')].find((b) => b.textContent === %r)"
                             ".disabled" % label('restore'))
            self.assertTrue(disabled)
            ed.key('Escape')
            ed.click_text_end()
        with self.step('a save meets the conflict: the notice offers Save as, not a revert that cannot run'):
            ed.type('mine')
            ed.wait_typed('mine')
            ed.key('ctrl+s')
            shown = harness.poll(lambda: lasting(ed, 'conflict'), bool, harness.WAIT, 'the conflict notice')
            self.assertEqual(shown[0]['buttons'], [label('save_as'), label('cancel')])
            self.assertEqual(lasting(ed, 'open_error'), [])
            self.assertEqual(ed.read('f00.txt'), b'changed on disk\n')
        with self.step('a file still in the list can be reverted to'):
            ed.click_page('.sidebar section:first-child button', text='f05.txt')
            ed.wait_title('^' + re.escape(title_of('f05.txt')) + '$')
            ed.click_page('.toolbar button.actions')
            ed.wait_js('!document.querySelector(".menu").hidden', 'the actions menu to open')
            self.assertFalse(ed.js("[...document.querySelectorAll('.menu button')].find((b) => b.textContent === %r)"
                                   ".disabled" % label('restore')))
            ed.key('Escape')


if __name__ == '__main__':
    harness.main()
