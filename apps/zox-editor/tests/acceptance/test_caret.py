"""The caret as a GTK text field's: it blinks while the user works and stands
still after a while with no input (each blink repaints the window), shown
where the text goes on, until the next key. Nothing else in the page blinks
along with it unless there are more cursors to show."""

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

    def box_at(self, ed, pos):
        x, y, _, _ = ed.geometry()
        ox, oy = ed.page_offset()
        at = ed.js('((v) => v.coordsAtPos(%d))(%s)' % (pos, harness.VIEW))
        return int(x + ox + at['left']) - 3, int(y + oy + at['top']), 7, int(at['bottom'] - at['top'])

    RUNNING = "document.getAnimations().filter((a) => a.playState === 'running')"

    def assert_nothing_else_blinks(self, ed, what):
        """No animation of the page runs beside the caret for a second and a
        half (longer than one blink): each would make the view frames of its own."""
        until = time.monotonic() + 1.5
        while time.monotonic() < until:
            running = ed.js("%s.map((a) => a.animationName + ' on ' + a.effect.target.className)" % self.RUNNING)
            self.assertEqual(running, [], what)
            time.sleep(0.1)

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

    def test_one_caret_blinks_alone_and_more_cursors_blink_beside_it(self):
        ed = self.editor('t.txt', files={'t.txt': 'first line\nsecond \nthird \n'})
        with self.step('one caret blinks: no animation of the page runs beside it, moved or typing'):
            ed.key('Down', 'End')
            self.assertIn(False, self.watch(self.caret_box(ed)), 'the caret never went off')
            self.assert_nothing_else_blinks(ed, 'after the caret moved')
            ed.type('!')
            ed.wait_text('first line\nsecond !\nthird \n')
            self.assert_nothing_else_blinks(ed, 'after a key')
        with self.step('a cursor added below blinks too'):
            ed.key('Control+Alt+Down')
            ed.wait_js('%s.state.selection.ranges.length === 2' % harness.VIEW, 'two cursors')
            second = ed.js('((s) => s.ranges.find((r, i) => i !== s.mainIndex).head)(%s.state.selection)' % harness.VIEW)
            seen = self.watch(self.box_at(ed, second))
            self.assertIn(False, seen, 'the second cursor never went off')
            self.assertIn(True, seen, 'the second cursor never showed')
        with self.step("back to one caret, the page's own blink stops again"):
            ed.key('Escape')
            ed.wait_js('%s.state.selection.ranges.length === 1' % harness.VIEW, 'one cursor')
            # The cursors' layer is drawn again a frame after the selection changed.
            ed.wait_js('%s.length === 0' % self.RUNNING, 'no animation running', timeout=2)
            self.assert_nothing_else_blinks(ed, 'after Escape')

if __name__ == '__main__':
    harness.main()
