"""Find and replace with its options, typed as a user types them: whole words
in any script, a regular expression's groups in the replacement, an invalid
pattern, and the count of a document with millions of matches. Each ends in
the bytes Ctrl+S writes."""

import json
import re

import harness
from harness import label, title_of

COUNT = 'document.querySelector(".find .count").textContent'
MARKS = 'document.querySelectorAll(".cm-content .cm-search-match").length'


def matches(n, current=None):
    return ('%d/' % current if current else '') + '%d %s' % (n, label('matches'))


class Bar:
    """The find bar of an editor, used with keys and clicks."""

    def __init__(self, ed):
        self.ed = ed

    def open(self):
        self.ed.key('ctrl+f')
        self.ed.wait_js('!document.querySelector(".bar.find").hidden', 'the find bar to show')
        self.ed.wait_js('document.activeElement && document.activeElement.getAttribute("aria-label") === %s'
                        % json.dumps(label('find')), 'the find field to have the focus',
                        show='document.activeElement.outerHTML')

    def option(self, key):
        self.ed.click_page('.find label', text=label(key))
        self.ed.wait_js('[...document.querySelectorAll(".find label")].some((l) => l.textContent === %s'
                        ' && l.querySelector("input").checked)' % json.dumps(label(key)), '%s to be on' % label(key))

    def find(self, text):
        self.ed.click_page('.find input[aria-label="%s"]' % label('find'))
        self.ed.key('ctrl+a', 'BackSpace')
        self.ed.type(text)
        self.ed.wait_js('document.querySelector(".find input[type=search]").value === %s' % json.dumps(text),
                        'the find field to hold %r' % text, show='document.querySelector(".find input").value')

    def replace_all(self, text):
        self.ed.click_page('.find input[aria-label="%s"]' % label('replace'))
        self.ed.key('ctrl+a', 'BackSpace')
        self.ed.type(text)
        self.ed.click_page('.find button', text=label('replace_all'))

    def wait_count(self, want, timeout=harness.WAIT):
        self.ed.wait_js('%s === %s' % (COUNT, json.dumps(want)), 'the count to read %r' % want, timeout, show=COUNT)

    def save(self, name, want):
        self.ed.key('ctrl+s')
        self.ed.wait_title('^' + re.escape(title_of(name)) + '$')
        self.ed.wait_file(name, want)


class WholeWords(harness.EditorCase):
    TEXT = 'été, puis l’été\ncafés café\nsommet été2 _été\n'

    def test_whole_words_finds_words_of_any_script_and_only_them(self):
        ed = self.editor('w.txt', files={'w.txt': self.TEXT})
        bar = Bar(ed)
        with self.step('Ctrl+F, Whole words on, find été: the two words of the first line, not été2 nor _été'):
            bar.open()
            bar.option('whole_word')
            bar.find('été')
            bar.wait_count(matches(2, 1))
            ed.wait_js('%s === 2' % MARKS, 'both words to be marked', show=MARKS)
        with self.step('replace them all with hiver'):
            bar.replace_all('hiver')
            ed.wait_text('hiver, puis l’hiver\ncafés café\nsommet été2 _été\n')
        with self.step('café finds the word alone, not the start of cafés'):
            bar.find('café')
            bar.wait_count(matches(1, 1))
            bar.replace_all('thé')
            ed.wait_text('hiver, puis l’hiver\ncafés thé\nsommet été2 _été\n')
        with self.step('Ctrl+S writes what was replaced'):
            bar.save('w.txt', 'hiver, puis l’hiver\ncafés thé\nsommet été2 _été\n'.encode())


class RegexReplace(harness.EditorCase):
    TEXT = 'sqlite3_open(db);\nsqlite3_open_v2(db);\nmy_sqlite3_open\n'
    # what is found, replaced with, whether Regular expression is on, the bytes saved
    CASES = [
        (r'(sqlite3)_(open)\b', '$2_$1', True, 'open_sqlite3(db);\nsqlite3_open_v2(db);\nmy_open_sqlite3\n'),
        (r'(sqlite3)_(open)\b', r'\2_\1', True, 'open_sqlite3(db);\nsqlite3_open_v2(db);\nmy_open_sqlite3\n'),
        (r'open\(\w+\)', '[$&] $$', True, 'sqlite3_[open(db)] $;\nsqlite3_open_v2(db);\nmy_sqlite3_open\n'),
        ('sqlite3_open(', '$2_$1', False, '$2_$1db);\nsqlite3_open_v2(db);\nmy_sqlite3_open\n'),
    ]

    def test_a_regex_replacement_takes_the_groups_and_plain_text_stays_as_typed(self):
        for found, template, regex, saved in self.CASES:
            with self.subTest(found=found, template=template, regex=regex):
                ed = self.editor('r.c', files={'r.c': self.TEXT})
                bar = Bar(ed)
                with self.step('find %s%s and replace all with %s' % (found, ' (regex)' if regex else '', template)):
                    bar.open()
                    if regex:
                        bar.option('regex')
                    bar.find(found)
                    bar.replace_all(template)
                    ed.wait_text(saved)
                with self.step('Ctrl+S writes the replacement'):
                    bar.save('r.c', saved.encode())
                with self.step('one Ctrl+Z takes the whole replacement back'):
                    ed.key('Escape')
                    ed.wait_js('document.querySelector(".bar.find").hidden', 'the find bar to close')
                    ed.key('ctrl+z')
                    ed.wait_text(self.TEXT)
                    bar.save('r.c', self.TEXT.encode())


class InvalidPattern(harness.EditorCase):
    TEXT = 'sqlite3_open(a);\nsqlite3_open(b);\n'

    def test_a_pattern_the_search_cannot_run_clears_the_marks_and_says_invalid(self):
        ed = self.editor('i.txt', files={'i.txt': self.TEXT})
        bar = Bar(ed)
        with self.step('Regular expression on, sqlite3_open: two matches, marked'):
            bar.open()
            bar.option('regex')
            bar.find('sqlite3_open')
            bar.wait_count(matches(2, 1))
            ed.wait_js('%s === 2' % MARKS, 'both matches marked', show=MARKS)
        with self.step('typing { makes it invalid: the count says so and no match is marked'):
            ed.type('{')
            bar.wait_count(label('invalid'))
            ed.wait_js('%s === 0' % MARKS, 'no match marked', show=MARKS)
        with self.step('Replace all replaces nothing; the file is unchanged after Ctrl+S'):
            bar.replace_all('x')
            ed.stays(0.5)
            self.assertEqual(ed.text(), self.TEXT)
            ed.key('Escape')
            ed.click_text_end()
            ed.type('!')
            bar.save('i.txt', (self.TEXT + '!').encode())


class MillionsOfMatches(harness.EditorCase):
    # 3,000,000 matches of "ab" in 9 MB
    LINES = 100000
    PER_LINE = 30

    def test_every_match_is_counted(self):
        total = self.LINES * self.PER_LINE
        content = ('ab ' * self.PER_LINE + '\n').encode() * self.LINES
        ed = self.editor()
        ed.kill()
        ed.file('m.txt', content)
        with self.step('open a file with %d matches' % total):
            ed.start(ed.files / 'm.txt', timeout=90)
        bar = Bar(ed)
        with self.step('find ab: the count is every one of them'):
            bar.open()
            bar.find('ab')
            bar.wait_count(matches(total, 1), 30)
        with self.step('Shift+Return goes round to the last match'):
            ed.key('shift+Return')
            bar.wait_count(matches(total, total), 30)
            ed.wait_js('%s.line === %d' % (harness.cursor('from'), self.LINES - 1), 'the last line\'s match selected',
                       show=harness.cursor('from'))
        with self.step('Return goes round to the first again'):
            ed.key('Return')
            bar.wait_count(matches(total, 1), 30)
        with self.step('Replace takes the selected match: one fewer, and the file has it after Ctrl+S'):
            ed.click_page('.find input[aria-label="%s"]' % label('replace'))
            ed.type('cd')
            ed.click_page('.find button', text=label('replace'))
            bar.wait_count(matches(total - 1, 1), 30)
            ed.key('ctrl+s')
            ed.wait_title('^' + re.escape(title_of('m.txt')) + '$', 30)
            self.assertEqual(ed.read('m.txt'), b'cd' + content[2:])


if __name__ == '__main__':
    harness.main()
