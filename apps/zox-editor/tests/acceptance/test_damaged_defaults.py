"""A damaged user-defaults file loses nothing: it is kept aside byte for byte,
what reads of it (unsaved documents, settings) comes back, and a recovery
entry the page cannot read brings back what reads of it without a false notice."""

import json
import random
import time

import harness
from harness import label

CONTENT = 'document.querySelector(".surface .cm-content")'
GONE = 'e' * 32  # an editor instance that ended without leaving a lock

FIRST = {'name': 'first.txt', 'text': 'words typed before the crash'}
SECOND = {'name': 'second.md', 'text': 'a second unsaved document'}
PAGE_TEXT = json.dumps({'documents': [FIRST, SECOND]})
SETTINGS = json.dumps({'fontSize': 22, 'theme': 'midnight'})


def defaults_text(recovery_text=PAGE_TEXT, tail='a navigation state that is long enough to be cut'):
    """The file as the editor writes it: the recovery, the settings, then another key."""
    return json.dumps({'editor.recovery.v1': json.dumps({'instances': {GONE: [recovery_text]}}),
                       'editor.settings.v1': SETTINGS, 'zox.nav.main': tail}, indent=4)


def random_bytes(size):
    return random.Random(20270102).randbytes(size)


class DamagedDefaults(harness.EditorCase):
    def start_with(self, contents):
        ed = self.editor(start=False)
        ed.defaults_path.parent.mkdir(parents=True, exist_ok=True)
        ed.defaults_path.write_bytes(contents)
        ed.start()
        return ed

    def kept(self, ed, tag):
        """The files kept aside beside the defaults file, by tag."""
        return sorted(ed.defaults_path.parent.glob(ed.defaults_path.name + '.' + tag + '-*'))

    def notices(self, ed):
        return ed.js('document.querySelector(".notices").textContent')

    def no_false_notice(self, ed, seconds=2.0):
        """The notice about edits too large does not show while the start's recovery is handled."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertNotIn(label('restore_error'), self.notices(ed))
            time.sleep(0.1)

    def check_restored(self, ed, documents):
        """The documents come back as unsaved tabs, each with its text, with the
        recovered notice and not the one about edits too large."""
        names = [d['name'] + ' \u2022' for d in documents]
        ed.wait_js('[...document.querySelectorAll(".tabs .tab .name")].map(b => b.textContent).join("|") === %s'
                   % json.dumps('|'.join(names)), 'the tabs %r' % names,
                   show='[...document.querySelectorAll(".tabs .tab .name")].map(b => b.textContent)')
        self.assertIn(label('recovered'), self.notices(ed))
        self.assertNotIn(label('restore_error'), self.notices(ed))
        for d in documents:
            ed.click_page('.tabs .tab .name', text=d['name'] + ' \u2022')
            ed.wait_text(d['text'])

    def check_settings(self, ed, applied):
        size, theme = ('22px', 'midnight') if applied else ('14px', 'daylight')
        ed.wait_js('getComputedStyle(%s).fontSize === %s && document.documentElement.dataset.theme === %s'
                   % (CONTENT, json.dumps(size), json.dumps(theme)), 'the text at %s, theme %s' % (size, theme),
                   show='[getComputedStyle(%s).fontSize, document.documentElement.dataset.theme]' % CONTENT)

    def test_a_damaged_file_is_kept_aside_and_what_reads_of_it_comes_back(self):
        whole = defaults_text().encode()
        cases = [
            # name, bytes, why, documents back, settings back
            ('cut inside the last value', whole[:whole.index(b'long enough')], 'is not valid JSON',
             [FIRST, SECOND], True),
            ('cut inside the settings', whole[:whole.index(b'fontSize')], 'is not valid JSON',
             [FIRST, SECOND], False),
            ('an object, a NUL and 8000 bytes', whole + b'\0' + random_bytes(8000), 'has bytes after its JSON value',
             [FIRST, SECOND], True),
            ('10 MB of random bytes', random_bytes(10 << 20), 'is not valid JSON', [], False),
            ('an array at the top', b'[' + whole + b']', 'does not hold a JSON object', [], False),
        ]
        for name, contents, why, documents, settings in cases:
            with self.subTest(name):
                with self.step('%s: start the editor on it' % name):
                    ed = self.start_with(contents)
                with self.step('%s: kept aside byte for byte, and the log says what came back' % name):
                    aside = self.kept(ed, 'corrupt')
                    self.assertEqual(len(aside), 1, aside)
                    self.assertTrue(aside[0].read_bytes() == contents, 'the copy kept aside differs')
                    line = next((l for l in ed.log().splitlines() if str(aside[0]) in l), '')
                    self.assertIn(why, line)
                    if documents:
                        for key in ['editor.recovery.v1'] + (['editor.settings.v1'] if settings else []):
                            self.assertIn('`%s`' % key, line)
                    else:
                        self.assertIn('nothing in it could be read back', line)
                with self.step('%s: the unsaved documents and the settings that read are back' % name):
                    if documents:
                        self.check_restored(ed, documents)
                    else:
                        self.no_false_notice(ed)
                        self.assertEqual(ed.tabs(), [label('untitled')])
                    self.check_settings(ed, settings)
                with self.step('%s: what came back is on disk again' % name):
                    stored = ed.defaults()
                    self.assertEqual('editor.settings.v1' in stored, settings)
                    if documents:
                        self.assertIn(FIRST['text'], stored.get('editor.recovery.v1', ''))

    def test_bytes_after_the_object_are_kept_aside_at_the_next_write(self):
        ed = self.editor('t.txt', files={'t.txt': 'a line\n'})
        with self.step('another program leaves the defaults file with bytes after a NUL'):
            damaged = json.dumps({'zox.nav.other': 'kept by another program'}).encode() + b'\0' + random_bytes(8000)
            ed.defaults_path.parent.mkdir(parents=True, exist_ok=True)
            ed.defaults_path.write_bytes(damaged)
        with self.step('type: the next write keeps a copy aside'):
            ed.click_text_end()
            ed.type('more')
            aside = harness.poll(lambda: self.kept(ed, 'corrupt'), bool, harness.WAIT, 'a copy kept aside')
            self.assertEqual(len(aside), 1, aside)
            self.assertTrue(aside[0].read_bytes() == damaged, 'the copy kept aside differs')
        with self.step('the file holds the unsaved work and what the other program stored'):
            harness.poll(lambda: ed.defaults(), lambda d: 'more' in d.get('editor.recovery.v1', ''), harness.WAIT,
                         'the recovery stored')
            self.assertEqual(ed.defaults().get('zox.nav.other'), 'kept by another program')
            self.assertNotIn(b'\0', ed.defaults_path.read_bytes())

    def test_a_recovery_entry_the_page_cannot_read_brings_back_what_reads(self):
        cut = PAGE_TEXT[:PAGE_TEXT.index('second unsaved')]
        cases = [
            ('cut inside the second document', defaults_text(recovery_text=cut), cut, [FIRST]),
            ('an older entry that is not JSON',
             json.dumps({'editor.recovery.v1': '[unsaved]', 'editor.settings.v1': SETTINGS}), '[unsaved]', []),
        ]
        for name, contents, entry, documents in cases:
            with self.subTest(name):
                with self.step('%s: start the editor' % name):
                    ed = self.start_with(contents.encode())
                with self.step('%s: what reads is back, with no notice about edits too large' % name):
                    if documents:
                        self.check_restored(ed, documents)
                    else:
                        self.no_false_notice(ed)
                        self.assertEqual(ed.tabs(), [label('untitled')])
                    self.check_settings(ed, True)
                with self.step('%s: the damaged entry is kept in a file of its own, named in the log' % name):
                    aside = self.kept(ed, 'damaged-recovery')
                    self.assertEqual(len(aside), 1, aside)
                    self.assertEqual(aside[0].read_bytes(), entry.encode())
                    self.assertIn('kept it as `%s`' % aside[0], ed.log())
                    self.assertEqual(self.kept(ed, 'corrupt'), [])


if __name__ == '__main__':
    harness.main()
