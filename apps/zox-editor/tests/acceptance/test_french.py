"""The editor in French (ZOX_LOCALE=fr) is French everywhere: GTK's open panel
and the text's right-click menu (texts of the toolkit and the web engine, not of
our catalogs), the status line's numbers, and the About window."""

import re
import time

import harness
import screen
from harness import REPO, read_catalog

FR = {**read_catalog(REPO / 'libs/zox_localization/catalog/fr/zox.ftl'),
      **read_catalog(REPO / 'libs/zoxapp/res/catalog/fr/app.ftl')}
EN = {**harness.FRAMEWORK, **harness.APP}


def fr(key, **args):
    args.setdefault('app', FR['app_title'])
    return re.sub(r'\{\s*\$(\w+)\s*\}', lambda m: str(args[m.group(1)]), FR[key])


def ink(image):
    fill = screen.background(image)
    return screen.ink_of(image, 0, image.width, fill)


class French(harness.EditorCase):
    TEXT = 'Bonjour\n'

    def french(self, **env):
        return self.editor('a.txt', files={'a.txt': self.TEXT}, env={'ZOX_LOCALE': 'fr', **env})

    def panel_ink(self, ed, title):
        """The open panel as drawn (Ctrl+O), then closed with Escape."""
        # The pointer off every window: a row under it would be drawn lit.
        harness.xdo('mousemove', 1399, 899)
        ed.key('ctrl+o')
        name = '^%s$' % re.escape(title)
        wid = ed.wait_window(name)
        x, y, w, h = harness.window_geometry(wid)
        # Drawn once its folder is listed and its focus settled: three grabs alike.
        drawn, same = None, 0
        for _ in range(40):
            time.sleep(0.25)
            again = ink(screen.grab(x, y, w, h))
            same = same + 1 if again == drawn else 0
            drawn = again
            if same == 2:
                break
        harness.xdo('windowfocus', '--sync', wid, check=False)
        ed.key('Escape')
        ed.wait_no_window(name)
        return (w, h), drawn

    def menu_inks(self, ed):
        """The right-click menu of the text, each row's ink; closed with Escape."""
        ed.focus()
        x, y = ed.page_point('.cm-line', where=(0.6, 0.5))
        before = set(harness.popups())
        ed.click(x, y, button=3)
        rows = ed.menu_rows(before)
        ed.key('Escape')
        harness.poll(harness.popups, lambda p: not p, harness.WAIT, 'the menu to close')
        return [ink(r['image']) for r in rows]

    def test_the_toolkits_own_texts_speak_the_chosen_language(self):
        # GTK speaks French on its own when the user's LANGUAGE says so: what
        # the panel and the menu look like in French.
        with self.step('French as the user\'s own LANGUAGE gives it'):
            ed = self.french(LANGUAGE='fr')
            panel = self.panel_ink(ed, fr('zox_open'))
            menu = self.menu_inks(ed)
            self.assertGreaterEqual(len(menu), 4)
        cases = [
            ('the user\'s LANGUAGE asks for English', {'LANGUAGE': 'en'}),
            ('no LANGUAGE, under C.UTF-8', {'LANGUAGE': '', 'LANG': 'C.UTF-8'}),
            ('no locale at all', {'LANGUAGE': '', 'LANG': '', 'LC_ALL': '', 'LC_MESSAGES': ''}),
        ]
        for what, env in cases:
            with self.subTest(what), self.step('%s: the open panel and the text\'s menu are French' % what):
                ed = self.french(**env)
                seen = self.panel_ink(ed, fr('zox_open'))
                if seen[0] != panel[0] or not screen.alike(seen[1], panel[1]):
                    raise harness.Unmet('the open panel drawn as in French, %dx%d' % panel[0],
                                        'another panel, %dx%d' % seen[0])
                rows = self.menu_inks(ed)
                if len(rows) != len(menu) or not all(screen.alike(a, b) for a, b in zip(rows, menu)):
                    raise harness.Unmet('the menu\'s %d rows drawn as in French' % len(menu),
                                        '%d rows, other texts' % len(rows))
        # And the comparison tells the languages apart: English is chosen over a French LANGUAGE.
        with self.step('with ZOX_LOCALE=en the panel is not the French one'):
            ed = self.editor('a.txt', files={'a.txt': self.TEXT}, env={'ZOX_LOCALE': 'en', 'LANGUAGE': 'fr'})
            seen = self.panel_ink(ed, EN['zox_open'])
            self.assertFalse(seen[0] == panel[0] and screen.alike(seen[1], panel[1]))

    def test_the_status_line_groups_digits_as_the_locale_does(self):
        count = 35149
        # French groups with a narrow no-break space (ICU's data) or a no-break space.
        for locale, words, groups in [('fr', FR['characters'], ['35\u202f149', '35\u00a0149']),
                                      ('en', EN['characters'], ['35,149'])]:
            with self.subTest(locale), self.step('%s: the status line counts %s characters' % (locale, groups[0])):
                ed = self.editor('n.txt', files={'n.txt': 'x' * count}, env={'ZOX_LOCALE': locale})
                wanted = ' || '.join('document.querySelector(".status").textContent.includes(%r)'
                                     % (g + ' ' + words) for g in groups)
                ed.wait_js(wanted, 'the status line to read %r' % (groups[0] + ' ' + words),
                           show='document.querySelector(".status").textContent')

    def test_the_about_window_shows_the_version_text_and_nothing_selected(self):
        ed = self.french()
        with self.step('open the About window from the application menu'):
            ed.menu('app_title', 'zox_about_app')
            wid = ed.wait_window('^%s$' % re.escape(fr('zox_about_app')))
            x, y, w, h = harness.window_geometry(wid)
            time.sleep(0.5)
            image = screen.grab(x, y, w, h)
            ix, iy, iw, ih = screen.interior(image)
            image = image.crop(ix, iy, iw, ih)
        with self.step('its name and "%s" show, nothing selected' % fr('zox_about_version', version='0.1.1')):
            # The selection's tint is the only blue the window has.
            tinted = sum(1 for yy in range(image.height) for xx in range(image.width)
                         if image.pixel(xx, yy)[2] - image.pixel(xx, yy)[0] > 30)
            if tinted:
                raise harness.Unmet('no text selected', '%d pixels of the selection\'s tint' % tinted)
            # The last rows of text: the name, then the version as two words ("Version", "0.1.1").
            mask = screen.ink_mask(image)
            rows = [r for r in screen.runs([any(line) for line in mask], 3) if r[1] - r[0] > 4]
            if len(rows) < 3:
                raise harness.Unmet('the title bar, the name and the version', '%d rows of text' % len(rows))
            top, bottom = rows[-1]
            version = screen.runs([any(mask[yy][xx] for yy in range(top, bottom)) for xx in range(image.width)], 4)
            if len(version) != 2:
                raise harness.Unmet('the version row to read "%s"' % fr('zox_about_version', version='0.1.1'),
                                    '%d word(s) there' % len(version))


if __name__ == '__main__':
    harness.main()
