"""Settings changed in the settings panel hold across a restart."""

import harness
from harness import label

# The drawn text, and whether its lines wrap.
CONTENT = 'document.querySelector(".surface .cm-content")'
WRAPS = '%s.classList.contains("cm-lineWrapping")' % CONTENT


class Settings(harness.EditorCase):
    def page_settings(self, ed):
        return ed.js('({size: getComputedStyle(%s).fontSize, wrap: %s,'
                     ' field: document.querySelector(".panel.settings input[type=number]").value,'
                     ' box: [...document.querySelectorAll(".panel.settings label")].find(l =>'
                     ' l.textContent.trim() === %s).querySelector("input").checked})'
                     % (CONTENT, WRAPS, harness.json.dumps(label('wrap'))))

    def test_font_size_and_wrap_hold_across_a_restart(self):
        ed = self.editor('t.txt', files={'t.txt': 'a line\n'})
        with self.step('open the settings panel from its toolbar button'):
            ed.click_page('.toolbar button[aria-label="%s"]' % label('settings'))
            ed.wait_js('!document.querySelector(".panel.settings").hidden', 'the settings panel to show')
        with self.step('type 20 as the %s' % label('font_size')):
            ed.click_page('.panel.settings input[type=number]')
            ed.key('ctrl+a')
            ed.type('20')
            ed.key('Tab')
            ed.wait_js('getComputedStyle(%s).fontSize === "20px"' % CONTENT, 'the text at 20px',
                       show='getComputedStyle(%s).fontSize' % CONTENT)
        with self.step('turn %s off' % label('wrap')):
            # Wrapped by default: the check below reads what turning it off changed.
            self.assertTrue(ed.js(WRAPS), 'lines not wrapped before the box was turned off')
            ed.click_page(ed.find_by_text('.panel.settings label', label('wrap')) + ' input')
            ed.wait_js('%s === false' % WRAPS, 'lines no longer wrapped')
        with self.step('the settings reach the user defaults'):
            harness.poll(lambda: ed.defaults().get('editor.settings.v1'), lambda v: v is not None and
                         '20' in str(v), harness.WAIT, 'the settings stored')
        with self.step('restart: the page shows the same settings'):
            ed.kill()
            ed.start(ed.files / 't.txt')
            self.assertEqual(self.page_settings(ed), {'size': '20px', 'wrap': False, 'field': '20', 'box': False})


if __name__ == '__main__':
    harness.main()
