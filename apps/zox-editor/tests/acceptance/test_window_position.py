"""The editor's window opens again where the user left it."""

import harness


class WindowPosition(harness.EditorCase):
    def test_a_moved_window_comes_back_at_its_place_after_a_restart(self):
        ed = self.editor('t.txt', files={'t.txt': 'a line\n'})
        with self.step('move the window'):
            harness.xdo('windowmove', '--sync', ed.wid, 210, 140)
            moved = harness.poll(ed.geometry, lambda g: g[:2] == (210, 140), harness.WAIT,
                                 'the window at 210, 140')
        with self.step('quit with Ctrl+Q: the position is kept'):
            ed.key('ctrl+q')
            self.assertEqual(ed.wait_exit(10), 0)
        with self.step('start again: the window is where it was'):
            ed.start(ed.files / 't.txt')
            harness.poll(ed.geometry, lambda g: g == moved, harness.WAIT, 'the window at %r' % (moved,))

    def test_a_position_off_every_monitor_is_not_restored(self):
        ed = self.editor('t.txt', files={'t.txt': 'a line\n'})
        with self.step('quit, then the saved position is off the screen'):
            ed.key('ctrl+q')
            self.assertEqual(ed.wait_exit(10), 0)
            path = ed.defaults_path
            data = harness.json.loads(path.read_text())
            data['zox.main.x'] = 9000
            data['zox.main.y'] = 9000
            path.write_text(harness.json.dumps(data))
        with self.step('start again: the window is on the screen'):
            ed.start(ed.files / 't.txt')
            x, y, _, _ = ed.geometry()
            self.assertLess(x, 1400)
            self.assertLess(y, 900)


if __name__ == '__main__':
    harness.main()
