"""The scroll bars of the text and of the outline: drawn as the document
opens and left standing, they follow the view and take a drag, and neither an
open nor a typed key sets them fading in and out (a fade draws the window
again at every frame for seconds)."""

import time

import harness
from harness import screen, xdo

# Longer than the engine's own fading bars take to come up and go after an open.
FADE = 6
BAR = 8
# The thumb is drawn in the text's colour at a third: well off the track's.
INK = 30


def long_markdown(lines=3000):
    """A heading every 50 lines, so that the outline runs past the window too."""
    return ''.join(('## Part %d\n' % (n // 50)) if n % 50 == 0 else 'line %d of the long document\n' % n
                   for n in range(lines))


class ScrollBars(harness.EditorCase):
    def strip(self, ed, selector):
        """The screen box of the bar along an element's right edge, clear of its corner."""
        wx, wy, _, _ = ed.geometry()
        ox, oy = ed.page_offset()
        r = ed.rect(selector)
        return int(wx + ox + r['x'] + r['width']) - BAR, int(wy + oy + r['y']) + 2, BAR, int(r['height']) - BAR - 4

    def thumb(self, box):
        """The rows of the strip the thumb covers, as (first, last) shares of its height, or None."""
        image = screen.grab(*box)
        mask = screen.ink_mask(image, threshold=INK)
        rows = [y for y, line in enumerate(mask) if sum(line) >= 2]
        return (rows[0] / image.height, rows[-1] / image.height) if rows else None

    def grabs(self, boxes):
        return [screen.grab(*b).data for b in boxes]

    def test_the_bars_stand_still_follow_the_view_and_take_a_drag(self):
        text = long_markdown()
        ed = self.editor('long.md', files={'long.md': text})
        ed.move(200, 300)
        boxes = [self.strip(ed, '.surface .cm-scroller'), self.strip(ed, '.sidebar')]
        with self.step('as the document shows, both bars show their thumbs at the top'):
            for box in boxes:
                at = harness.poll(lambda: self.thumb(box), lambda t: t is not None and t[0] < 0.1, harness.WAIT,
                                  'a thumb at the top of the bar at %r' % (box,))
            shown = self.grabs(boxes)
        with self.step('left alone, the bars stay as they were drawn'):
            time.sleep(FADE)
            self.assertEqual([self.thumb(b) is not None for b in boxes], [True, True], 'a thumb went')
            self.assertEqual(self.grabs(boxes), shown, 'a bar changed with no input')
        with self.step('Ctrl+End takes the text\'s thumb to the bottom'):
            ed.key('ctrl+End')
            at = harness.poll(lambda: self.thumb(boxes[0]), lambda t: t is not None and t[1] > 0.9, harness.WAIT,
                              'the thumb at the bottom of the text\'s bar')
            self.assertGreater(at[0], 0.5, 'the thumb reaches up the bar: %r' % (at,))
        with self.step('a typed key leaves the bars as they stand'):
            time.sleep(0.5)
            before = self.grabs(boxes)
            ed.type('x')
            ed.wait_text(text + 'x')
            time.sleep(0.5)
            self.assertEqual(self.grabs(boxes), before, 'a bar changed under the key')
        with self.step('dragging the thumb half way up shows the middle of the text'):
            x, y, _, h = boxes[0]
            bottom = self.thumb(boxes[0])
            grip = y + int(h * (bottom[0] + bottom[1]) / 2)
            xdo('mousemove', x + BAR // 2, grip, 'mousedown', 1)
            for step in range(1, 11):
                xdo('mousemove', x + BAR // 2, grip - (grip - y - h // 2) * step // 10)
                time.sleep(0.02)
            xdo('mouseup', 1)
            top = lambda: ed.js('((v) => v.state.doc.lineAt(v.lineBlockAtHeight(v.scrollDOM.scrollTop).from).number)(%s)'
                                % harness.VIEW)
            harness.poll(top, lambda n: 1000 < n < 2000, harness.WAIT, 'the text at its middle lines in view')


if __name__ == '__main__':
    harness.main()
