"""A save keeps the file what it was: its owner, group, mode, ACL and
attributes, its other hard links, the symbolic link it was opened through;
and a kill in the middle of an in-place write loses neither text."""

import json
import os
import random
import re
import subprocess
import time

import harness
from harness import title_of

LONG = max(harness.WAIT, 90)
NOBODY = 65534
USERS = 100


def run(*argv):
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


def facts(path):
    st = os.stat(path)
    return {'uid': st.st_uid, 'gid': st.st_gid, 'mode': oct(st.st_mode & 0o7777)}


def needs_root(case):
    if os.geteuid() != 0:
        case.skipTest('needs root to give files to other users')


class KeepsTheFile(harness.EditorCase):
    def edit_and_save(self, ed, name, typed='+1'):
        with self.step('type at the end of %s' % name):
            ed.key('ctrl+End')
            ed.type(typed)
            ed.wait_title('^' + re.escape(title_of(name, dirty=True)) + '$')
            ed.wait_typed(typed)
        with self.step('Ctrl+S saves it'):
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of(name)) + '$')

    def test_owner_and_group_are_kept_when_root_saves(self):
        needs_root(self)
        ed = self.editor(start=False)
        path = ed.file('theirs.txt', 'their notes\n')
        os.chown(path, NOBODY, NOBODY)
        os.chmod(path, 0o640)
        ed.start(path)
        self.edit_and_save(ed, 'theirs.txt')
        with self.step('the file has the edit and is still nobody:nogroup 0640'):
            ed.wait_file(path, 'their notes\n+1')
            self.assertEqual(facts(path), {'uid': NOBODY, 'gid': NOBODY, 'mode': '0o640'})

    def test_a_group_member_saving_a_shared_file_keeps_its_owner_and_group(self):
        needs_root(self)
        ed = self.editor(start=False, user=(NOBODY, NOBODY, [USERS]))
        path = ed.file('team.txt', 'agenda\n')
        os.chown(path, 0, USERS)
        os.chmod(path, 0o664)
        os.chmod(ed.files, 0o777)
        inode = os.stat(path).st_ino
        ed.start(path)
        self.edit_and_save(ed, 'team.txt')
        with self.step('the file has the edit and is still root:users 0664, the same inode'):
            ed.wait_file(path, 'agenda\n+1')
            self.assertEqual(facts(path), {'uid': 0, 'gid': USERS, 'mode': '0o664'})
            self.assertEqual(os.stat(path).st_ino, inode)
            self.assertEqual(sorted(p.name for p in ed.files.iterdir()), ['team.txt'])

    def test_the_acl_and_attributes_are_kept(self):
        ed = self.editor(start=False)
        path = ed.file('tagged.txt', 'tagged\n')
        os.chmod(path, 0o640)
        run('setfacl', '-m', 'u:%d:rw' % NOBODY, str(path))
        run('setfattr', '-n', 'user.origin', '-v', 'field notes', str(path))
        acl = run('getfacl', '-n', '--absolute-names', str(path))
        ed.start(path)
        self.edit_and_save(ed, 'tagged.txt')
        with self.step('getfacl and getfattr show what they showed before'):
            ed.wait_file(path, 'tagged\n+1')
            self.assertEqual(run('getfacl', '-n', '--absolute-names', str(path)), acl)
            self.assertEqual(run('getfattr', '--only-values', '-n', 'user.origin', str(path)), 'field notes')

    def test_a_hard_linked_file_keeps_its_link_and_both_names_show_the_edit(self):
        ed = self.editor(start=False)
        path = ed.file('one.txt', 'shared text\n')
        other = ed.files / 'two.txt'
        os.link(path, other)
        ed.start(path)
        self.edit_and_save(ed, 'one.txt')
        with self.step('both names hold the edit, one inode with two links'):
            ed.wait_file(path, 'shared text\n+1')
            self.assertEqual(ed.read(other), b'shared text\n+1')
            self.assertEqual(os.stat(path).st_ino, os.stat(other).st_ino)
            self.assertEqual(os.stat(path).st_nlink, 2)
            self.assertEqual(sorted(p.name for p in ed.files.iterdir()), ['one.txt', 'two.txt'])

    def test_a_file_opened_through_a_symbolic_link_is_saved_through_it(self):
        ed = self.editor(start=False)
        real = ed.file('real/notes.md', '# Notes\n')
        link = ed.files / 'link.md'
        os.symlink('real/notes.md', link)
        ed.start(link)
        with self.step('the tab keeps the name the file was opened by'):
            self.assertEqual(ed.tabs(), ['link.md'])
        self.edit_and_save(ed, 'link.md')
        with self.step('the linked file holds the edit and the link is still a link'):
            ed.wait_file(real, '# Notes\n+1')
            self.assertTrue(link.is_symlink())
            self.assertEqual(os.readlink(link), 'real/notes.md')
            self.assertEqual(sorted(p.name for p in (ed.files / 'real').iterdir()), ['notes.md'])
        with self.step('a second save goes through the link again'):
            ed.type('+2')
            ed.key('ctrl+s')
            ed.wait_file(real, '# Notes\n+1+2')
            ed.wait_title('^' + re.escape(title_of('link.md')) + '$')

    def test_a_link_to_another_users_hard_linked_file_with_a_french_name_keeps_all_of_it(self):
        needs_root(self)
        ed = self.editor(start=False)
        real = ed.file('notes-réelles.txt', 'Été à Paris\nمرحبا\n')
        other = ed.files / 'copie-liée.txt'
        os.link(real, other)
        os.chown(real, NOBODY, NOBODY)
        os.chmod(real, 0o664)
        os.setxattr(real, 'user.tag', b'field')
        link = ed.files / 'lien.txt'
        os.symlink('notes-réelles.txt', link)
        inode = os.stat(real).st_ino
        ed.start(link)
        self.edit_and_save(ed, 'lien.txt', typed='fin')
        with self.step('both names hold the edit; link, inode, links, owner, mode and attribute as they were'):
            ed.wait_file(real, 'Été à Paris\nمرحبا\nfin')
            self.assertEqual(ed.read(other), 'Été à Paris\nمرحبا\nfin'.encode())
            self.assertTrue(link.is_symlink())
            st = os.stat(real)
            self.assertEqual((st.st_ino, st.st_nlink), (inode, 2))
            self.assertEqual(facts(real), {'uid': NOBODY, 'gid': NOBODY, 'mode': '0o664'})
            self.assertEqual(os.getxattr(real, 'user.tag'), b'field')
            self.assertEqual(sorted(p.name for p in ed.files.iterdir()),
                             ['copie-liée.txt', 'lien.txt', 'notes-réelles.txt'])

def big_text():
    """Just under 32 MiB of short lines, room left for the typing."""
    line = b'tide shore gull sand wave reef kelp dune tide shore gull sand\n'
    return line * ((32 * 1024 * 1024 - 64) // len(line))


class KilledInPlace(harness.EditorCase):
    # More with ZOX_SAVE_KILLS=n; CTest runs a handful.
    KILLS = int(os.environ.get('ZOX_SAVE_KILLS') or 3)

    def test_a_kill_during_an_in_place_write_loses_neither_text(self):
        old = big_text()
        new = old + b'!'
        rng = random.Random(int(os.environ.get('ZOX_SAVE_SEED') or 20270102))
        ed = self.editor(start=False)
        path = ed.file('big.md', old)
        os.link(path, ed.files / 'link.md')

        def copies():
            return [p for p in ed.files.iterdir() if p.name.startswith('.tmp')]

        def complete_copy():
            for record in (ed.data / 'config/save-records').glob('*.save'):
                try:
                    if json.loads(record.read_text()).get('complete'):
                        return True
                except (OSError, ValueError):
                    pass
            return False

        def restore():
            for p in copies():
                p.unlink()
            with open(path, 'r+b') as f:  # back to the old text, the link kept
                f.write(old)
                f.truncate()

        with self.step('a whole save, timed from its copy to the end, spreads the kills over it'):
            ed.start(path, timeout=LONG)
            ed.key('ctrl+End')
            ed.type('!')
            ed.wait_title('^' + re.escape(title_of('big.md', dirty=True)) + '$', LONG)
            ed.key('ctrl+s')
            harness.poll(copies, bool, LONG, 'the save to start its copy beside the file', interval=0.002)
            began = time.monotonic()
            harness.poll(copies, lambda c: not c, LONG, 'the copy to go', interval=0.002)
            span = time.monotonic() - began
            self.assertEqual(ed.read(ed.files / 'link.md'), new)
            ed.kill()
            restore()
        seen = []
        for run_ in range(self.KILLS):
            with self.step('run %d: open the hard-linked 32 MiB file and type' % run_):
                ed.start(path, timeout=LONG)
                ed.key('ctrl+End')
                ed.type('!')
                ed.wait_title('^' + re.escape(title_of('big.md', dirty=True)) + '$', LONG)
            with self.step('run %d: Ctrl+S, and SIGKILL once the copy is being written' % run_):
                ed.key('ctrl+s')
                if run_ == 0:
                    # The first kill comes as the copy is done and the file itself is written next.
                    harness.poll(complete_copy, bool, LONG, 'the save record to say its copy is complete',
                                 interval=0.001)
                else:
                    harness.poll(copies, bool, LONG, 'the save to start its copy beside the file', interval=0.002)
                    time.sleep(rng.uniform(0, span * 1.2))
                ed.kill()
            now = ed.read(path)
            with self.step('run %d: the file is the old or the new text, or the new text is offered' % run_):
                self.assertEqual(ed.read(ed.files / 'link.md'), now)
                ed.start(timeout=LONG, wait_title='.')
                left = copies()
                if now not in (old, new):
                    self.assertEqual(len(left), 1, 'the file is broken and no copy is kept')
                if left:
                    ed.wait_js('[...document.querySelectorAll(".tabs .tab .name")].some((n) =>'
                               ' n.textContent.startsWith(%r))' % left[0].name,
                               'the copy %s offered in a tab' % left[0].name, LONG, show='document.querySelector(".tabs").textContent')
                    ed.click_page('.tabs .tab .name', text=left[0].name)
                    ed.wait_js('%s.length === %d && %s.endsWith("sand\\n!")' % (harness.TEXT, len(new), harness.TEXT),
                               'the offered tab to hold the new text', LONG, show=harness.TEXT + '.length')
                else:
                    self.assertIn(now, (old, new))
                    self.assertFalse(any(p.suffix == '.save' for p in (ed.data / 'config').rglob('*')),
                                     'records are gone')
            ed.kill()
            restore()
            seen.append(('old' if now == old else 'new' if now == new else 'broken') + (', copy offered' if left else ''))
        print('a save writes its copy and the file in %.3f s; after each kill the file was: %s' % (span, seen))


if __name__ == '__main__':
    harness.main()
