"""Files handed to a running editor by a second launch or the desktop's
"Open with", and files named on the command line that cannot open."""

import configparser
import contextlib
import os
import re
import shutil
import signal
import subprocess
import time

import harness
from harness import WAIT, Unmet, label, poll, title_of

DESKTOP = harness.REPO / 'apps/zox-editor/dev.quorvale.zox.ZoxEditor.desktop'
TITLES = re.escape(' \u2014 ' + label('app_title')) + '$'
NOTICES = "[...document.querySelectorAll('.notices .notice')].map(n => n.querySelector('span').textContent)"


def failed_notice(name):
    return label('open_error') + ' ' + name


class SessionBus:
    """A private session bus for the case, as dbus-run-session gives one."""

    def __init__(self):
        self.proc = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.proc.stdout.readline().strip()
        if not self.address:
            raise Unmet('a session bus to start', self.proc.poll())

    def names(self):
        out = harness.run('gdbus', 'call', '--address', self.address, '--dest', 'org.freedesktop.DBus',
                          '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames')
        return re.findall(r"'([^']+)'", out)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


class Case(harness.EditorCase):
    def setUp(self):
        super().setUp()
        self._launched = []
        self.addCleanup(self._end_launched)

    def launch(self, ed, *args, program=None, env=None):
        """Starts another zox-editor (or program) as a second launch of ed's
        user: ed's environment and working folder."""
        log = open(ed.scratch / ('launch-%d.txt' % len(self._launched)), 'wb')
        full = ed.env()
        full.update(env or {})
        proc = subprocess.Popen(program or [str(harness.BINARY), *map(str, args)], env=full, cwd=ed.files,
                                stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True)
        log.close()
        self._launched.append(proc)
        return proc

    def _end_launched(self):
        for proc in self._launched:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()

    @staticmethod
    def ended(proc, timeout=WAIT):
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Unmet('the second launch to end within %ss' % timeout, 'it still runs') from None

    @staticmethod
    def still_running(proc, seconds):
        try:
            status = proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return
        raise Unmet('the second launch to wait for the running editor', 'it ended with status %s' % status)

    def one_window(self, ed):
        """Only ed's window is an editor window on the screen."""
        poll(lambda: harness.windows(TITLES), lambda w: w == [ed.wid], 2, 'only the first editor window')

    def notices(self, ed):
        return ed.js(NOTICES)


class WithASessionBus(Case):
    def setUp(self):
        super().setUp()
        if not shutil.which('dbus-daemon'):
            self.skipTest('no dbus-daemon')
        self.bus = SessionBus()
        self.addCleanup(self.bus.stop)

    def first(self):
        ed = self.editor('a.md', files={'a.md': 'alpha\n', 'b.md': 'beta\n', 'c.md': 'gamma\n'},
                         env={'DBUS_SESSION_BUS_ADDRESS': self.bus.address})
        ed.wait_text('alpha\n')
        return ed

    def test_a_second_launch_opens_its_file_once_in_the_first_window(self):
        ed = self.first()
        b = ed.file('b.md')
        for way, arg in [('a relative path', 'b.md'), ('an absolute path', b), ('a file URL', b.as_uri())]:
            with self.step('zox-editor %s (%s)' % (arg, way)):
                second = self.launch(ed, arg)
                self.assertEqual(self.ended(second), 0)
                ed.wait_title('^' + re.escape(title_of('b.md')) + '$')
                ed.wait_text('beta\n')
                self.assertEqual(ed.tabs(), ['a.md', 'b.md'])
                self.one_window(ed)
        with self.step('the first editor stays'):
            ed.stays(0.5)

    def test_the_second_launch_ends_only_once_its_files_were_taken(self):
        ed = self.first()
        with self.step('while the first editor is stopped, the second launch waits'):
            os.kill(ed.proc.pid, signal.SIGSTOP)
            second = self.launch(ed, 'b.md')
            try:
                self.still_running(second, 2)
            finally:
                os.kill(ed.proc.pid, signal.SIGCONT)
        with self.step('once it runs again, it takes the file and the second launch ends with 0'):
            self.assertEqual(self.ended(second), 0)
            ed.wait_title('^' + re.escape(title_of('b.md')) + '$')
            self.assertEqual(ed.tabs(), ['a.md', 'b.md'])
        with self.step('a first editor that ends before taking them: the launch opens them itself'):
            os.kill(ed.proc.pid, signal.SIGSTOP)
            third = self.launch(ed, 'c.md')
            self.still_running(third, 1)
            ed.kill()
            poll(lambda: harness.windows('^' + re.escape(title_of('c.md')) + '$', pid=third.pid), bool, WAIT,
                 'a window of its own showing c.md')
            self.assertIsNone(third.poll())

    def test_a_missing_path_handed_over_is_named_in_the_first_window(self):
        ed = self.first()
        ed.file('notes/today.md', 'x')
        for arg in ['gone.md', 'notes']:
            with self.step('zox-editor %s' % arg):
                self.assertEqual(self.ended(self.launch(ed, arg)), 0)
                poll(lambda: self.notices(ed), lambda n: failed_notice(arg) in n, WAIT,
                     'the notice %r' % failed_notice(arg))
                self.assertEqual(ed.tabs(), ['a.md'])

    def test_the_desktop_entry_opens_the_file_in_the_running_editor(self):
        entry = configparser.ConfigParser(interpolation=None, strict=False)
        entry.optionxform = str
        with self.step('the desktop entry'):
            self.assertTrue(DESKTOP.is_file(), 'no desktop entry at %s' % DESKTOP)
            entry.read(DESKTOP, encoding='utf-8')
            e = entry['Desktop Entry']
            self.assertEqual(e['Type'], 'Application')
            self.assertEqual(e['Exec'], 'zox-editor %F')
            self.assertEqual(e['Name'], label('app_title'))
            types = e['MimeType'].rstrip(';').split(';')
            self.assertIn('text/plain', types)
            self.assertIn('text/markdown', types)
        ed = self.first()
        with self.step('its id is the name the running editor holds on the bus'):
            poll(self.bus.names, lambda names: DESKTOP.stem in names, WAIT, 'the bus name %s' % DESKTOP.stem)
        if not shutil.which('gio'):
            self.skipTest('no gio to launch the entry')
        with self.step('"Open with" through the entry hands b.md over'):
            path = str(harness.BINARY.parent) + os.pathsep + os.environ.get('PATH', '')
            opener = self.launch(ed, program=['gio', 'launch', str(DESKTOP), 'b.md'], env={'PATH': path})
            self.assertEqual(self.ended(opener), 0)
            ed.wait_title('^' + re.escape(title_of('b.md')) + '$')
            self.assertEqual(ed.tabs(), ['a.md', 'b.md'])
            self.one_window(ed)


class WithoutASessionBus(Case):
    def no_bus(self):
        return {'DBUS_SESSION_BUS_ADDRESS': 'unix:path=%s' % (self.scratch / 'no-bus')}

    def test_each_launch_is_its_own_window(self):
        first = self.editor('a.md', files={'a.md': 'alpha\n'}, env=self.no_bus())
        with self.step('a second launch opens a window of its own'):
            second = self.editor('b.md', files={'b.md': 'beta\n'}, env=self.no_bus(), keep=True)
            second.wait_text('beta\n')
            self.assertEqual(second.tabs(), ['b.md'])
            self.assertNotEqual(second.wid, first.wid)
        with self.step('the first keeps its own document'):
            first.stays(0.5)
            self.assertEqual(first.tabs(), ['a.md'])

    def test_a_missing_path_and_a_folder_say_so_by_name_for_ten_seconds(self):
        ed = self.editor('gone.md', 'notes', files={'notes/today.md': 'x'}, env=self.no_bus())
        want = [failed_notice('gone.md'), failed_notice('notes')]
        with self.step('each shows the open_error notice with its name'):
            poll(lambda: self.notices(ed), lambda n: n == want, WAIT, 'the notices %r' % want)
            seen = time.monotonic()
        with self.step('they are still shown 10 s later'):
            time.sleep(max(0.0, seen + 10.2 - time.monotonic()))
            self.assertEqual(self.notices(ed), want)
        with self.step('the dismiss button takes one away'):
            ed.click_page('.notices .notice:first-child button', text=label('cancel'))
            poll(lambda: self.notices(ed), lambda n: n == want[1:], WAIT, 'only %r' % want[1:])
        with self.step('the editor keeps running with its blank document'):
            ed.stays(0.3)
            self.assertEqual(len(ed.tabs()), 1)


if __name__ == '__main__':
    harness.main()
