"""Two editors at once without a session bus (each launch its own process, on
one user's data): killed together, every unsaved document of both comes back,
each exactly once, and a further launch does not bring them back again."""

import harness
from harness import label

ALPHA = ['alpha one', 'alpha two', 'alpha three']
BETA = ['beta one', 'beta two']


class SameUser(harness.Editor):
    """Another launch by the user of `first`: its home, XDG folders and user
    defaults; its own logs and automation connection."""

    def __init__(self, scratch, first):
        super().__init__(scratch, first.extra_env)
        self.first = first
        self.data = first.data
        self.files = first.files

    def env(self):
        env = super().env()
        shared = self.first.scratch
        env.update({'HOME': str(shared / 'home'), 'XDG_CONFIG_HOME': str(shared / 'config'),
                    'XDG_DATA_HOME': str(shared / 'share'), 'XDG_CACHE_HOME': str(shared / 'cache'),
                    'XDG_RUNTIME_DIR': str(shared / 'runtime'), 'ZOX_DATA_DIR': str(self.data)})
        return env


def tab_count(n):
    return 'document.querySelectorAll(".tabs .tab").length === %d' % n


def type_documents(ed, texts):
    """Types each text into a document of its own: the start's blank one, then new ones (Ctrl+N)."""
    ed.focus()
    for i, text in enumerate(texts):
        if i:
            ed.key('ctrl+n')
            ed.wait_js(tab_count(i + 1), '%d tabs' % (i + 1))
        ed.type(text)
        ed.wait_text(text)


def recorded(ed, texts):
    """Waits until the recovery record holds every one of the texts."""
    harness.poll(lambda: str(ed.defaults().get('editor.recovery.v1', '')), lambda v: all(t in v for t in texts),
                 10, 'the recovery record to hold %r' % texts)


def unsaved_texts(ed):
    """The text of every tab marked unsaved, each tab clicked in turn, sorted."""
    out = []
    for i, name in enumerate(ed.tabs()):
        if not name.endswith('\u2022'):
            continue
        ed.click_page('.tabs .tab:nth-child(%d) .name' % (i + 1))
        ed.wait_js('document.querySelector(".tabs .tab:nth-child(%d)").classList.contains("current")' % (i + 1),
                   'tab %d in front' % (i + 1))
        out.append(ed.text())
    return sorted(out)


class RecoveryOfTwoEditors(harness.EditorCase):
    def launch(self, first):
        ed = SameUser(self.scratch / ('launch-%d' % len(self._editors)), first)
        self._editors.append(ed)  # killed after the case, its logs in the evidence
        return ed.start()

    def test_every_document_of_two_killed_editors_comes_back_exactly_once(self):
        # No session bus: a launch cannot hand itself to the running editor.
        one = self.editor(env={'DBUS_SESSION_BUS_ADDRESS': 'unix:path=%s' % (self.scratch / 'no-bus')})
        two = self.launch(one)
        self.assertNotEqual(one.proc.pid, two.proc.pid)
        with self.step('type three unsaved documents in one window, two in the other'):
            type_documents(one, ALPHA)
            recorded(one, ALPHA)
            type_documents(two, BETA)
            recorded(two, BETA)
            self.assertTrue(one.alive and two.alive)
        with self.step('SIGKILL both, start one again: all five documents, each once'):
            one.kill()
            two.kill()
            three = self.launch(one)
            three.wait_js(tab_count(5), 'five recovered tabs', show='document.querySelector(".tabs").textContent')
            three.stays(1.0)
            self.assertEqual(unsaved_texts(three), sorted(ALPHA + BETA))
            self.assertIn(label('untitled') + ' \u2022', three.tabs())
        with self.step('a second launch beside it restores nothing: the running one holds them'):
            four = self.launch(one)
            four.stays(1.5)
            self.assertEqual(unsaved_texts(four), [])
            self.assertEqual(len(four.tabs()), 1, four.tabs())
        with self.step('SIGKILL both again, start again: the five are not lost, and come back once'):
            three.kill()
            four.kill()
            five = self.launch(one)
            five.wait_js(tab_count(5), 'five recovered tabs', show='document.querySelector(".tabs").textContent')
            five.stays(1.0)
            self.assertEqual(unsaved_texts(five), sorted(ALPHA + BETA))


if __name__ == '__main__':
    harness.main()
