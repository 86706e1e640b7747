"""Under a right-to-left locale the window reads from the right: the menu bar
starts at the right edge, its first menu is the application's, and a click on
it opens that menu under it."""

import harness
from harness import label


class MenuBarSide(harness.EditorCase):
    # locale, the side the first menu stands against
    CASES = [('en', 'left'), ('ar', 'right')]

    def test_the_first_menu_stands_where_reading_starts(self):
        for locale, side in self.CASES:
            with self.subTest(locale):
                ed = self.editor('a.txt', files={'a.txt': 'tide\n'}, env={'ZOX_LOCALE': locale})
                main = ed.wid
                wx, _, width, _ = ed.geometry()
                with self.step('the %s locale lines the menu titles up from the %s' % (locale, side)):
                    titles = ed.menubar()
                    if len(titles) != len(harness.MENU_ORDER):
                        raise harness.Unmet('%d menu titles' % len(harness.MENU_ORDER), titles)
                    left, right = titles[0][0], titles[-1][1]
                    if side == 'right' and not (right > width - 40 and left > width / 2):
                        raise harness.Unmet('the titles against the right edge of %d' % width,
                                            'from x %d to %d' % (left, right))
                    if side == 'left' and not (left < 40 and right < width / 2):
                        raise harness.Unmet('the titles against the left edge', 'from x %d to %d' % (left, right))
                with self.step('a click on the %smost title opens %s under it' % (side, label('app_title'))):
                    # The harness clicks the first title in reading order: the rightmost under Arabic.
                    rows = ed.menu_items('app_title')
                    about = rows['zox_about_app']
                    on_right = about['x0'] - wx > width / 2
                    if on_right != (side == 'right'):
                        raise harness.Unmet('the menu open at the %s' % side, 'its items from screen x %d, the '
                                            'window from %d, %d wide' % (about['x0'], wx, width))
                with self.step('its %s item opens the About window' % label('zox_about_app')):
                    ed.choose(about)
                    harness.poll(lambda: [w for w in ed.windows() if w != main], bool, harness.WAIT,
                                 'an About window')


if __name__ == '__main__':
    harness.main()
