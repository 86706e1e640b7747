"""What a long session's work needs: undo that reaches back a thousand steps,
characters counted as a reader counts them, distinct names for recovered
untitled documents, and a lasting word about unsaved work too large to recover."""

import json
import re
import time

import harness
from harness import WAIT, label, title_of

LINES = ''.join('line %04d\n' % i for i in range(1000))
NOTICES = ("[...document.querySelectorAll('.notices .notice')].map((n) => n.querySelector('span')"
           " ? n.querySelector('span').textContent : n.textContent)")


def counted(ed):
    """The Characters count on the status line, or None."""
    m = re.search(r'(\d+) ' + re.escape(label('characters')), ed.status())
    return int(m.group(1)) if m else None


class LongWork(harness.EditorCase):
    def test_a_thousand_edits_undo_to_the_original_bytes(self):
        ed = self.editor('long.txt', files={'long.txt': LINES})
        with self.step('a thousand single-character edits, one per line'):
            ed.key('ctrl+Home')
            # Each an undo step of its own: the caret moves between them.
            keys = ['x', 'Home', 'Down'] * 1000
            for at in range(0, len(keys), 300):
                harness.xdo('key', '--delay', 6, *keys[at:at + 300], timeout=60)
            edited = ''.join('x' + line for line in LINES.splitlines(True))
            ed.wait_js('%s === %s' % (harness.TEXT, json.dumps(edited)), 'the thousand edits', 30,
                       show='%s.split("\\n").filter((l) => !l.startsWith("x")).length + " lines unedited"'
                       % harness.TEXT)
            ed.key('ctrl+s')
            ed.wait_file('long.txt', edited)
        with self.step('a thousand Ctrl+Z give the original text back, and Ctrl+S writes its bytes'):
            for at in range(0, 1000, 200):
                harness.xdo('key', '--delay', 6, *['ctrl+z'] * 200, timeout=60)
            ed.wait_js('%s === %s' % (harness.TEXT, json.dumps(LINES)), 'the original text', 30,
                       show='%s.split("\\n").filter((l) => l.startsWith("x")).length + " lines still edited"'
                       % harness.TEXT)
            ed.wait_title('^' + re.escape(title_of('long.txt', dirty=True)) + '$')
            ed.key('ctrl+s')
            ed.wait_file('long.txt', LINES)

    def test_the_characters_count_counts_emoji_and_accents_as_one_each(self):
        text = 'L\u00e0 o\u00f9 l\u2019\u00e9t\u00e9 \U0001F600\U0001F44D\U0001F3FD\n\u00e7a br\u00fble \U0001F525\n'
        ed = self.editor('emoji.txt', files={'emoji.txt': text})
        with self.step('the count as opened is the code points of the text'):
            harness.poll(lambda: counted(ed), lambda n: n == len(text), WAIT, '%d characters' % len(text))
        with self.step('a typed é adds one, a Backspace over an emoji takes one'):
            ed.key('ctrl+End')
            ed.type('\u00e9')
            harness.poll(lambda: counted(ed), lambda n: n == len(text) + 1, WAIT, '%d characters' % (len(text) + 1))
            ed.key('BackSpace', 'Left', 'BackSpace')
            ed.wait_text(text[:-2] + '\n')
            harness.poll(lambda: counted(ed), lambda n: n == len(text) - 1, WAIT, '%d characters' % (len(text) - 1))

    def test_recovered_untitled_documents_keep_distinct_names(self):
        ed = self.editor()
        with self.step('four untitled documents typed into, then the program killed'):
            for i in range(4):
                if i:
                    ed.key('ctrl+n')
                    harness.poll(lambda: len(ed.tabs()), lambda n: n == i + 1, WAIT, '%d tabs' % (i + 1))
                ed.type('note %d' % i)
                ed.wait_text('note %d' % i)
            harness.poll(lambda: ed.defaults().get('editor.recovery.v1', ''), lambda v: 'note 3' in str(v), WAIT,
                         'the four notes in the recovery record')
            ed.kill()
        with self.step('started again: four recovered tabs, and a new one, all named apart'):
            ed.start()
            harness.poll(lambda: len(ed.tabs()), lambda n: n == 4, WAIT, 'four recovered tabs')
            ed.key('ctrl+n')
            tabs = harness.poll(ed.tabs, lambda t: len(t) == 5, WAIT, 'five tabs')
            self.assertEqual(len(set(t.rstrip(' \u2022') for t in tabs)), 5, tabs)
        with self.step('a recovery record that names four documents alike brings them back apart'):
            ed.kill()
            record = json.dumps({'documents': [{'name': label('untitled') + ' 2', 'text': 'text %d' % i}
                                               for i in range(4)]})
            defaults = ed.defaults()
            defaults['editor.recovery.v1'] = record
            ed.defaults_path.write_text(json.dumps(defaults), encoding='utf-8')
            ed.start()
            tabs = harness.poll(ed.tabs, lambda t: len(t) == 4, WAIT, 'four recovered tabs')
            self.assertEqual(len(set(tabs)), 4, tabs)

    def test_a_damaged_recovery_text_brings_back_what_reads_and_no_misleading_notice(self):
        ed = self.editor(start=False)
        # A text cut short, and one whose list holds entries that do not read beside one that does.
        for record, tabs in [('{"documents": [{"name": "a.txt", "te', None),
                             (json.dumps({'documents': [{'name': 5}, None, {'name': 'kept.txt', 'text': 'kept'}]}),
                              ['kept.txt \u2022'])]:
            with self.step('start with the recovery text %r' % record[:40]):
                ed.kill()
                ed.defaults_path.parent.mkdir(parents=True, exist_ok=True)
                ed.defaults_path.write_text(json.dumps({'editor.recovery.v1': record}), encoding='utf-8')
                ed.start()
                if tabs:
                    harness.poll(ed.tabs, lambda t: t == tabs, WAIT, 'the tabs %r' % tabs)
                    ed.wait_text('kept')
                time.sleep(1)
                self.assertFalse(any(label('restore_error') in t for t in ed.js(NOTICES)), ed.js(NOTICES))

    def test_unsaved_work_too_large_to_recover_is_named_until_saved_or_dismissed(self):
        big = ''.join('row %06d of a long file\n' % i for i in range(12000))  # about 300 KiB
        self.assertGreater(len(big), 262144)
        ed = self.editor('big.txt', files={'big.txt': big})
        with self.step('type into the large file: a second later the notice names it'):
            ed.key('ctrl+End')
            ed.type('!')
            ed.wait_typed('!')
            harness.poll(lambda: ed.js(NOTICES), lambda n: label('restore_error') + ' big.txt' in n, WAIT,
                         'the notice naming big.txt')
        with self.step('it stays well past a passing notice'):
            time.sleep(5)
            self.assertIn(label('restore_error') + ' big.txt', ed.js(NOTICES))
        with self.step('saving the document takes it away'):
            ed.key('ctrl+s')
            ed.wait_file('big.txt', big + '!')
            harness.poll(lambda: ed.js(NOTICES), lambda n: not any(label('restore_error') in t for t in n), WAIT,
                         'no restore_error notice')
        with self.step('unsaved again, it is named again; its Cancel dismisses it for good'):
            ed.type('?')
            ed.wait_typed('!?')
            harness.poll(lambda: ed.js(NOTICES), lambda n: label('restore_error') + ' big.txt' in n, WAIT,
                         'the notice naming big.txt')
            ed.click_page('.notice button', text=label('cancel'))
            harness.poll(lambda: ed.js(NOTICES), lambda n: not any(label('restore_error') in t for t in n), WAIT,
                         'no restore_error notice')
            ed.focus()
            ed.type('+')
            ed.wait_typed('!?+')
            time.sleep(1.5)
            self.assertFalse(any(label('restore_error') in t for t in ed.js(NOTICES)))


if __name__ == '__main__':
    harness.main()
