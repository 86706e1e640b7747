"""Cut, copy and paste with the real X clipboard: what the editor puts there
is read back with xclip, what another program put there is pasted; by keys
and from the Edit menu."""

import harness

TEXT = 'Tide: 06:40 — low\nWind: NW 4\n'


class Clipboard(harness.EditorCase):
    # how each action is asked for: keys or the Edit menu
    WAYS = {
        'keys': {'select_all': 'ctrl+a', 'copy': 'ctrl+c', 'cut': 'ctrl+x', 'paste': 'ctrl+v'},
        'menu': {'select_all': 'zox_select_all', 'copy': 'zox_copy', 'cut': 'zox_cut', 'paste': 'zox_paste'},
    }

    def act(self, ed, way, action):
        chosen = self.WAYS[way][action]
        if way == 'keys':
            ed.key(chosen)
        else:
            ed.menu('edit_menu', chosen)

    def test_copy_cut_and_paste_go_through_the_clipboard(self):
        for way in self.WAYS:
            with self.subTest(way):
                ed = self.editor('log.txt', files={'log.txt': TEXT})
                with self.step('select all and copy by %s' % way):
                    self.clipboard.seed('stale')
                    self.act(ed, way, 'select_all')
                    ed.wait_js('%s === %s' % (harness.SELECTION, harness.json.dumps(TEXT)),
                               'the whole text to be selected', show=harness.SELECTION)
                    self.act(ed, way, 'copy')
                    harness.poll(self.clipboard.read, lambda v: v == TEXT.encode(), harness.WAIT,
                                 'the clipboard to hold the text exactly')
                    self.assertEqual(ed.text(), TEXT)
                with self.step('cut by %s' % way):
                    self.clipboard.seed('stale')
                    self.act(ed, way, 'select_all')
                    self.act(ed, way, 'cut')
                    ed.wait_text('')
                    harness.poll(self.clipboard.read, lambda v: v == TEXT.encode(), harness.WAIT,
                                 'the clipboard to hold the cut text')
                with self.step('paste it back by %s and save' % way):
                    self.act(ed, way, 'paste')
                    ed.wait_text(TEXT)
                    ed.key('ctrl+s')
                    ed.wait_file('log.txt', TEXT)

    def test_text_another_program_copied_is_pasted_exactly(self):
        ed = self.editor()
        outside = 'from the terminal:\n\tindented → arrows\n'
        for way in self.WAYS:
            with self.subTest(way):
                with self.step('paste the clipboard of another program by %s' % way):
                    ed.key('ctrl+a')
                    ed.key('Delete')
                    ed.wait_text('')
                    self.clipboard.seed(outside)
                    self.act(ed, way, 'paste')
                    ed.wait_text(outside)


if __name__ == '__main__':
    harness.main()
