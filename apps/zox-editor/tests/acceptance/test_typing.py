"""Typing, and taking it back: undo and redo by keys and from the Edit menu."""

import json
import re

import harness
from harness import label, title_of


class Typing(harness.EditorCase):
    def test_typed_text_lands_in_the_document_and_marks_it_unsaved(self):
        ed = self.editor('shore.txt', files={'shore.txt': 'Sand\n'})
        with self.step('type two lines at the end'):
            ed.click_text_end()
            ed.type('Gulls, terns & "waders" (100%)!\nLow tide: 06:40')
            ed.wait_text('Sand\nGulls, terns & "waders" (100%)!\nLow tide: 06:40')
        with self.step('the title and the tab mark the document unsaved'):
            ed.wait_title('^' + re.escape(title_of('shore.txt', dirty=True)) + '$')
            self.assertEqual(ed.tabs(), ['shore.txt \u2022'])
        with self.step('the status line counts the words'):
            ed.wait_js('document.querySelector(".status").textContent.includes("9 " + %r)' % label('words'),
                       'the status line to count 9 words', show='document.querySelector(".status").textContent')
        with self.step('nothing reached the file without a save'):
            self.assertEqual(ed.read('shore.txt'), b'Sand\n')

    def test_text_beyond_ascii_is_typed_and_saved_as_utf8(self):
        ed = self.editor('note.txt', files={'note.txt': ''})
        with self.step('type accents, dashes, signs and a typographic apostrophe'):
            ed.type('café — naïve ±½, l’été')
            ed.wait_text('café — naïve ±½, l’été')
        with self.step('save: the file holds the text in UTF-8'):
            ed.key('ctrl+s')
            ed.wait_file('note.txt', 'café — naïve ±½, l’été'.encode())


class UndoRedo(harness.EditorCase):
    # how undo is asked for, how redo is asked for
    WAYS = [
        ('ctrl+z', 'ctrl+shift+z'),
        ('ctrl+z', 'ctrl+y'),
        ('menu', 'menu'),
    ]

    def test_undo_takes_back_typing_and_redo_brings_it_again(self):
        ed = self.editor('log.txt', files={'log.txt': 'Start\n'})
        for undo, redo in self.WAYS:
            with self.subTest(undo=undo, redo=redo):
                with self.step('type a line'):
                    ed.click_text_end()
                    ed.type('one more line')
                    ed.wait_text('Start\none more line')
                with self.step('undo by %s' % undo):
                    if undo == 'menu':
                        ed.menu('edit_menu', 'undo')
                    else:
                        ed.key(undo)
                    ed.wait_text('Start\n')
                    ed.wait_title('^' + re.escape(title_of('log.txt')) + '$')
                with self.step('redo by %s' % redo):
                    if redo == 'menu':
                        ed.menu('edit_menu', 'redo')
                    else:
                        ed.key(redo)
                    ed.wait_text('Start\none more line')
                with self.step('undo again for the next way'):
                    ed.key('ctrl+z')
                    ed.wait_text('Start\n')


if __name__ == '__main__':
    harness.main()


class Outline(harness.EditorCase):
    TITLES = '[...document.querySelectorAll(".outline li")].map((l) => l.textContent)'

    def outline_is(self, ed, titles):
        ed.wait_js('JSON.stringify(%s) === %r' % (self.TITLES, json.dumps(titles, separators=(',', ':'))),
                   'the outline to list %r' % titles, show=self.TITLES)

    def test_the_outline_follows_typing_at_the_start_of_a_heading_line(self):
        ed = self.editor('plan.md', files={'plan.md': 'intro\n# Harbour\nboats\n'})
        self.outline_is(ed, ['Harbour'])
        with self.step('type before the heading\'s mark: no heading any more'):
            ed.click_text_end()
            ed.key('ctrl+Home', 'Down', 'Home')
            ed.type('x')
            ed.wait_text('intro\nx# Harbour\nboats\n')
            self.outline_is(ed, [])
        with self.step('take the letter back: the heading again'):
            ed.key('BackSpace')
            ed.wait_text('intro\n# Harbour\nboats\n')
            self.outline_is(ed, ['Harbour'])
        with self.step('join the heading onto the line above, then undo'):
            ed.key('BackSpace')
            ed.wait_text('intro# Harbour\nboats\n')
            self.outline_is(ed, [])
            ed.key('ctrl+z')
            ed.wait_text('intro\n# Harbour\nboats\n')
            self.outline_is(ed, ['Harbour'])
        with self.step('a heading typed later is listed too'):
            ed.key('ctrl+End')
            ed.type('## Tides')
            self.outline_is(ed, ['Harbour', 'Tides'])
