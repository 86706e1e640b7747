"""The caret as a GTK text field's: it blinks while the user works and stands
still after a while with no input (each blink repaints the window), shown
where the text goes on, until the next key."""

import time

import harness

# GTK's default gtk-cursor-blink-timeout, and a margin for a loaded machine.
BLINK_TIMEOUT = 10
MARGIN = 1.5


class Caret(harness.EditorCase):
    def caret_box(self, ed):
        """The caret's screen column and rows, a few pixels either side."""
        x, y, _, _ = ed.geometry()
        ox, oy = ed.page_offset()
        at = ed.js('((v) => v.coordsAtPos(v.state.selection.main.head))(%s)' % harness.VIEW)
        return int(x + ox + at['left']) - 3, int(y + oy + at['top']), 7, int(at['bottom'] - at['top'])

    def watch(self, box, seconds=2.4):
        """Whether the caret showed, sampled over two blinks."""
        seen = []
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            seen.append(self.inked(box))
            time.sleep(0.05)
        return seen

    def inked(self, box):
        """Whether a dark caret line shows in the box."""
        image = harness.screen.grab(*box)
        return any(sum(image.pixel(px, py)) < 200 for px in range(image.width) for py in range(image.height))

    def test_the_caret_stands_still_after_a_while_without_input(self):
        ed = self.editor('t.txt', files={'t.txt': 'first line\nsecond \n'})
        with self.step('put the caret after a space, where nothing else is drawn'):
            ed.key('Down', 'End')
            box = self.caret_box(ed)
        with self.step('while the user works it blinks: within two blinks it is off once'):
            seen = self.watch(box)
            self.assertIn(False, seen, 'the caret never went off')
            self.assertIn(True, seen, 'the caret never showed')
        with self.step('after %d s with no input it shows and stays' % BLINK_TIMEOUT):
            time.sleep(BLINK_TIMEOUT + MARGIN)
            seen = self.watch(box)
            self.assertEqual(set(seen), {True}, 'the caret blinked or was gone')
        with self.step('the next key is typed where the caret stood, and it blinks again'):
            ed.type('!')
            ed.wait_text('first line\nsecond !\n')
            box = self.caret_box(ed)
            seen = self.watch(box)
            self.assertIn(False, seen, 'the caret stayed still after a key')


if __name__ == '__main__':
    harness.main()
