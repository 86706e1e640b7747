"""The settings panel's system spell check marks misspelled words, and the
context menu offers their corrections; turned off, nothing is marked or offered."""

import harness
from harness import label

WRONG = 'recieve'
RIGHT = 'garden'
TYPED = 'The %s will %s it ' % (RIGHT, WRONG)


def word_box(ed, word):
    """The drawn box of the first occurrence of word in the text, in window
    coordinates (x0, y0, x1, y1)."""
    box = ed.js("(() => { const c = document.querySelector('.surface .cm-content');"
                " const w = document.createTreeWalker(c, NodeFilter.SHOW_TEXT);"
                " for (let n; (n = w.nextNode());) { const at = n.data.indexOf(%s); if (at < 0) continue;"
                " const r = document.createRange(); r.setStart(n, at); r.setEnd(n, at + %d);"
                " const b = r.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; }"
                " return null; })()" % (harness.json.dumps(word), len(word)))
    if box is None:
        raise harness.Unmet('the word %r drawn in the text' % word)
    ox, oy = ed.page_offset()
    return box[0] + ox, box[1] + oy, box[2] + ox, box[3] + oy


def red_under(ed, word):
    """How many strongly red pixels the rows just under the word's letters
    hold: the wavy line WebKit draws under a misspelling."""
    x0, y0, x1, y1 = word_box(ed, word)
    wx, wy, _, _ = ed.geometry()
    height = y1 - y0
    # The marker sits in the lower part of the line box, below the baseline.
    top, rows = int(y0 + height * 0.6), int(height * 0.6) + 2
    image = harness.screen.grab(int(wx + x0), int(wy + top), int(x1 - x0), rows)
    return sum(1 for i in range(0, len(image.data), 3)
               if image.data[i] > 150 and image.data[i + 1] < 110 and image.data[i + 2] < 110)


def menu_on(ed, word):
    """Right-clicks the word: the rows of the engine's context menu, left open."""
    x0, y0, x1, y1 = word_box(ed, word)
    before = set(harness.popups())
    ed.click((x0 + x1) / 2, (y0 + y1) / 2, button=3)
    return ed.menu_rows(before)


def close_menu(ed):
    ed.key('Escape')
    harness.poll(harness.popups, lambda p: not p, harness.WAIT, 'the context menu to close')


class Spelling(harness.EditorCase):
    def settle(self, ed):
        """Types the words with real keys and waits for them to be drawn."""
        ed.click_text_end()
        ed.type(TYPED)
        ed.wait_typed(TYPED)

    def set_spelling(self, ed, on):
        with self.step('turn %s %s in the settings panel' % (label('spelling'), 'on' if on else 'off')):
            if ed.js('document.querySelector(".panel.settings").hidden'):
                ed.click_page('.toolbar button[aria-label="%s"]' % label('settings'))
            ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel to show')
            box = ed.find_by_text('.panel.settings label', label('spelling')) + ' input'
            if ed.js('document.querySelector(%s).checked' % harness.json.dumps(box)) != on:
                ed.click_page(box)
            ed.wait_js('document.querySelector(".surface .cm-content").getAttribute("spellcheck") === %s'
                       % harness.json.dumps('true' if on else 'false'), 'the text to take the setting')

    def type_and_see_marks(self, ed):
        with self.step('type a misspelled word and a correct one'):
            self.settle(ed)
        with self.step('the misspelled word is underlined in red, the correct one is not'):
            harness.poll(lambda: red_under(ed, WRONG), lambda n: n >= 4, harness.WAIT,
                         'red marker pixels under %r' % WRONG)
            self.assertEqual(red_under(ed, RIGHT), 0, 'red pixels under the correct word %r' % RIGHT)

    def test_misspelled_word_is_marked_and_corrected_from_the_menu(self):
        ed = self.editor('notes.txt', files={'notes.txt': ''})
        self.set_spelling(ed, True)
        self.type_and_see_marks(ed)
        with self.step('right-click each word: only the misspelled one has suggestions, the first its correction'):
            plain = menu_on(ed, RIGHT)
            close_menu(ed)
            rows = menu_on(ed, WRONG)
            self.assertGreater(len(rows), len(plain), 'more menu rows on %r than on %r' % (WRONG, RIGHT))
            ed.choose(rows[0])
            ed.wait_text('The %s will receive it ' % RIGHT)

    def test_the_setting_kept_from_the_last_run_checks_from_the_start(self):
        # The dictionary is loaded only once checking is wanted: here by the
        # stored setting alone, with no visit to the settings panel.
        ed = self.editor('notes.txt', files={'notes.txt': ''})
        self.set_spelling(ed, True)
        with self.step('start again with the same settings'):
            ed.restart(ed.file('notes.txt'))
            ed.wait_js('document.querySelector(".surface .cm-content").getAttribute("spellcheck") === "true"',
                       'the text to take the kept setting')
        self.type_and_see_marks(ed)

    def test_nothing_is_marked_with_the_setting_off(self):
        ed = self.editor('notes.txt', files={'notes.txt': ''})
        # Off by default: on and off again, so the box is what turned it off.
        self.set_spelling(ed, True)
        self.set_spelling(ed, False)
        with self.step('type a misspelled word and a correct one'):
            self.settle(ed)
        with self.step('no red under the misspelled word'):
            # The marker comes within a moment of the word's end when checking is on.
            ed.stays(1.5)
            self.assertEqual(red_under(ed, WRONG), 0, 'red pixels under %r with the setting off' % WRONG)
        with self.step('right-click each word: the same menu, no suggestions'):
            plain = menu_on(ed, RIGHT)
            close_menu(ed)
            rows = menu_on(ed, WRONG)
            close_menu(ed)
            self.assertEqual(len(rows), len(plain), 'menu rows on %r and on %r' % (WRONG, RIGHT))
            self.assertEqual(ed.text(), TYPED)


if __name__ == '__main__':
    harness.main()
