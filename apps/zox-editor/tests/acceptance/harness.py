"""The real zox-editor, driven as a user drives it: real keys and clicks through
XTEST (xdotool), the real clipboard (xclip), the real file chooser; and seen as a
user sees it: files on disk, window titles, the screen, the page's state.

See README.md in this folder for the API."""

import contextlib
import json
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import screen  # noqa: E402

HERE = Path(__file__).resolve().parent
REPO = Path(os.environ.get('ZOX_SOURCE_DIR') or HERE.parents[3])
BINARY = Path(os.environ.get('ZOX_EDITOR') or REPO / 'build/apps/zox-editor/zox-editor')
ASSETS = Path(os.environ.get('ZOX_ASSETS') or REPO / 'resources/assets')
SHOTS = Path(os.environ.get('ZOX_ACCEPTANCE_SHOTS') or REPO / 'build/acceptance-shots')
SKIP = 77
# How long a wait polls before it fails: conditions are polled, so a loaded
# machine only makes the waits longer, never the passing cases slower.
WAIT = float(os.environ.get('ZOX_ACCEPTANCE_WAIT') or 10)


# --- The text surface: page expressions for the cases' reads ---

# The view (CodeMirror 6) that shows the active document.
VIEW = "ZoxCodeMirror.EditorView.findFromDOM(document.querySelector('.surface .cm-editor'))"
TEXT = VIEW + '.state.doc.toString()'
SELECTION = '((v) => v.state.sliceDoc(v.state.selection.main.from, v.state.selection.main.to))(%s)' % VIEW


def cursor(side='head'):
    """The main selection's head, anchor, from or to as {line, ch}, both from 0."""
    return ('((v) => { const p = v.state.selection.main.%s, l = v.state.doc.lineAt(p);'
            ' return {line: l.number - 1, ch: p - l.from}; })(%s)' % (side, VIEW))


def line(n):
    """The text of line n, from 0."""
    return '%s.state.doc.line(%d).text' % (VIEW, n + 1)


def set_text(text):
    """Statements that replace the whole text (set-up only)."""
    return '((v) => v.dispatch({changes: {from: 0, to: v.state.doc.length, insert: %s}}))(%s)' % (
        json.dumps(text), VIEW)


# --- Texts: every expected text comes from the catalogs the program shows ---

def read_catalog(path):
    """Fluent messages as {key: text}: one "key = value" per message, indented
    lines continuing it."""
    out, key = {}, None
    for line in Path(path).read_text(encoding='utf-8').splitlines():
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        m = re.match(r'^([A-Za-z][\w-]*)\s*=\s*(.*)$', line)
        if m:
            key = m.group(1)
            out[key] = m.group(2)
        elif key and line[:1].isspace():
            out[key] = (out[key] + '\n' + line.strip()).strip()
    return out


APP = read_catalog(REPO / 'libs/zoxapp/res/catalog/en/app.ftl')
FRAMEWORK = read_catalog(REPO / 'libs/zox_localization/catalog/en/zox.ftl')


def label(key, **args):
    """The English text for an app or framework catalog key, {$name} filled."""
    text = APP.get(key, FRAMEWORK.get(key))
    args.setdefault('app', APP['app_title'])
    if text is None:
        raise KeyError('no catalog text for %r' % key)
    return re.sub(r'\{\s*\$(\w+)\s*\}', lambda m: str(args[m.group(1)]), text)


def panel_title(kind):
    """The title of the file panel: 'open' or 'save'."""
    return label('zox_' + kind)


def title_of(name, dirty=False):
    """The window title for the active document."""
    return name + (' \u2022' if dirty else '') + ' \u2014 ' + label('app_title')


# The menu bar as the user sees it, top to bottom; None is a separator. Rows
# are found on screen and matched to these keys by position.
MENUS = {
    'app_title': ['zox_about_app', None, 'zox_quit_app'],
    'file_menu': ['new_doc', 'open', None, 'save', 'save_as', None, 'close', 'reopen', None, 'zox_close'],
    'edit_menu': ['undo', 'redo', None, 'zox_cut', 'zox_copy', 'zox_paste', 'zox_select_all', None,
                  'find', 'go_to'],
    'view_menu': ['sidebar', 'settings'],
    'zox_window': ['zox_minimize', 'zox_zoom', None, 'zox_bring_all_front'],
}
MENU_ORDER = ['app_title', 'file_menu', 'edit_menu', 'view_menu', 'zox_window']
# Languages written from the right: under their locale the bar reads from the right.
RIGHT_TO_LEFT = {'ar', 'he', 'iw', 'fa', 'ur', 'ps', 'sd', 'ug', 'yi', 'dv', 'ku', 'ckb'}


# --- What must be there ---

def missing():
    """Why this machine cannot run the suite (None when it can)."""
    if not shutil.which('xdotool'):
        return 'no xdotool'
    if not (ASSETS / 'workspace.js').is_file():
        return 'no editor page at %s' % ASSETS
    return None


def main():
    """Entry of every test file: skips with 77 without the tools, else unittest."""
    why = missing()
    if why:
        print('skipped: ' + why)
        sys.exit(SKIP)
    if not os.environ.get('DISPLAY'):
        print('no DISPLAY: run under xvfb-run')
        sys.exit(1)
    if not BINARY.is_file():
        print('no editor binary at %s' % BINARY)
        sys.exit(1)
    unittest.main(module='__main__', verbosity=2)


# --- Failures that say what was expected ---

class Unmet(AssertionError):
    """An expectation that did not come true: what was expected, what was seen."""

    def __init__(self, expected, seen=None):
        self.expected, self.seen = expected, seen
        text = 'expected ' + expected
        if seen is not None:
            plain = isinstance(seen, str) and seen and '\n' not in seen and seen.strip() == seen
            text += '; saw ' + (seen if plain else repr(seen))
        super().__init__(text)


def poll(read, ok, timeout, what, interval=0.05):
    """Reads until ok(value) or the time is up; returns the value or raises Unmet."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if ok(value):
            return value
        if time.monotonic() > deadline:
            raise Unmet(what, value)
        time.sleep(interval)


def run(*argv, timeout=10, check=True, text=True):
    done = subprocess.run(argv, capture_output=True, text=text, timeout=timeout)
    if check and done.returncode != 0:
        raise RuntimeError('%s: %s' % (' '.join(map(str, argv)), (done.stderr or '').strip()))
    return done.stdout


def xdo(*args, timeout=10, check=True):
    return run('xdotool', *map(str, args), timeout=timeout, check=check)


# --- X windows ---

def windows(name=None, pid=None):
    """Visible windows, optionally of a process and with a title matching a regex."""
    args = ['search', '--onlyvisible', '--all']
    if pid is not None:
        args += ['--pid', pid]
    args += ['--name', name or '']
    out = xdo(*args, check=False)
    return [int(w) for w in out.split()]


def window_name(wid):
    return xdo('getwindowname', wid, check=False).rstrip('\n')


def window_geometry(wid):
    """(x, y, width, height) on the screen."""
    out = xdo('getwindowgeometry', '--shell', wid)
    g = dict(line.split('=', 1) for line in out.split() if '=' in line)
    return int(g['X']), int(g['Y']), int(g['WIDTH']), int(g['HEIGHT'])


def popups():
    """Mapped override-redirect windows: GTK's popovers and menus, [(x, y, w, h)]."""
    return screen.popups()


def _debug_text(text, at):
    """Reads a text in debug quoting ("...", backslash escapes, \\u{..}) at an
    offset; returns it and the rest after it."""
    if text[at:at + 1] != '"':
        return text[at:], ''
    out, i = [], at + 1
    simple = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'"}
    while i < len(text):
        c = text[i]
        if c == '"':
            return ''.join(out), text[i + 1:]
        if c == '\\':
            n = text[i + 1]
            if n == 'u' and text[i + 2] == '{':
                end = text.index('}', i)
                out.append(chr(int(text[i + 3:end], 16)))
                i = end + 1
                continue
            out.append(simple.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out), ''


class Clipboard:
    """The X CLIPBOARD selection through xclip: seeding keeps an xclip process
    owning it until stop()."""

    def __init__(self):
        self.owner = None

    def seed(self, data):
        self.stop()
        data = data.encode() if isinstance(data, str) else data
        self.owner = subprocess.Popen(['xclip', '-selection', 'clipboard', '-quiet', '-i'],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.owner.stdin.write(data)
        self.owner.stdin.close()
        poll(self.read, lambda v: v == data, WAIT, 'the seeded clipboard to be readable')

    def read(self):
        done = subprocess.run(['xclip', '-selection', 'clipboard', '-o'], capture_output=True, timeout=5)
        return done.stdout if done.returncode == 0 else None

    def stop(self):
        if self.owner and self.owner.poll() is None:
            self.owner.kill()
            self.owner.wait()
        self.owner = None


# --- The editor ---

class Editor:
    """One editor program with its own scratch data; start, stop, kill and
    restart keep that data, as one user's machine does."""

    def __init__(self, scratch, env=None, user=None):
        self.scratch = Path(scratch)
        # (uid, gid, supplementary gids): the program runs as that user.
        self.user = user
        self.files = self.scratch / 'files'
        self.data = self.scratch / 'data'
        self.files.mkdir(parents=True, exist_ok=True)
        self.extra_env = dict(env or {})
        language = re.split('[-_]', self.extra_env.get('ZOX_LOCALE', ''))[0].lower()
        self.right_to_left = language in RIGHT_TO_LEFT
        self.proc = None
        self.log_path = None
        self.runs = 0
        self.sock = None
        self.reader = None
        self.wid = None
        self._offset = None

    # Files in the scratch folder

    def file(self, name, content=None):
        """The path of a scratch file; writes it when content (str or bytes) is given."""
        path = self.files / name
        if content is not None:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content.encode() if isinstance(content, str) else content)
        return path

    def read(self, name_or_path):
        path = Path(name_or_path)
        path = path if path.is_absolute() else self.files / path
        return path.read_bytes() if path.exists() else None

    def wait_file(self, name_or_path, content, timeout=WAIT):
        """Waits until the file holds exactly these bytes."""
        want = content.encode() if isinstance(content, str) else content
        return poll(lambda: self.read(name_or_path), lambda v: v == want, timeout,
                    '%s to hold %r' % (name_or_path, want))

    @property
    def defaults_path(self):
        return self.data / 'config/user-defaults.json'

    def defaults(self):
        """The user defaults file, parsed ({} when absent or unreadable)."""
        try:
            return json.loads(self.defaults_path.read_text(encoding='utf-8'))
        except (OSError, ValueError):
            return {}

    # Life

    def env(self):
        s = self.scratch
        env = dict(os.environ)
        for k in ('HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_RUNTIME_DIR'):
            env.pop(k, None)
        env.update({
            'HOME': str(s / 'home'), 'XDG_CONFIG_HOME': str(s / 'config'), 'XDG_DATA_HOME': str(s / 'share'),
            'XDG_CACHE_HOME': str(s / 'cache'), 'XDG_RUNTIME_DIR': str(s / 'runtime'),
            'ZOX_DATA_DIR': str(self.data), 'ZOX_ASSET_ROOT': str(ASSETS),
            'GSK_RENDERER': 'cairo', 'GTK_A11Y': 'none', 'ZOX_LOCALE': 'en', 'GSETTINGS_BACKEND': 'memory',
            'ZOXSCRIPT_PORT': '0', 'ZOXSCRIPT_TOKEN': self.token,
            'NO_AT_BRIDGE': '1',
        })
        for k in ('home', 'config', 'share', 'cache', 'runtime'):
            (s / k).mkdir(exist_ok=True)
        os.chmod(s / 'runtime', 0o700)
        if self.user:
            self._hand_over(env)
        env.update(self.extra_env)
        return env

    def _hand_over(self, env):
        """The scratch folders become the user's, the folders above it
        passable, and the X authority a copy the user can read."""
        uid, gid, _ = self.user
        for above in (self.scratch.parent, self.scratch):
            os.chmod(above, os.stat(above).st_mode | 0o711)
        for k in ('home', 'config', 'share', 'cache', 'runtime', 'data'):
            (self.scratch / k).mkdir(exist_ok=True)
        for root, dirs, files in os.walk(self.scratch):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                if not name.startswith(str(self.files)):
                    os.lchown(name, uid, gid)
        if os.environ.get('XAUTHORITY'):
            copy = self.scratch / 'Xauthority'
            shutil.copyfile(os.environ['XAUTHORITY'], copy)
            os.chown(copy, uid, gid)
            env['XAUTHORITY'] = str(copy)

    def start(self, *args, wait_title=None, timeout=30):
        """Starts the program with args (paths or texts) and waits until its
        window shows the page's title (wait_title: a regex it must match; by
        default the last file named shows) and the page has the keyboard focus."""
        assert self.proc is None, 'already running'
        self.token = secrets.token_hex(16)
        self.runs += 1
        self.log_path = self.scratch / ('log-%d.txt' % self.runs)
        log = open(self.log_path, 'wb')
        # A group of its own: a kill takes the web view's helper processes with it.
        env = self.env()
        argv = [str(BINARY)]
        if self.user:
            uid, gid, groups = self.user
            joined = ['--groups', ','.join(map(str, groups))] if groups else ['--clear-groups']
            argv = ['setpriv', '--reuid', str(uid), '--regid', str(gid)] + joined + ['--'] + argv
        self.proc = subprocess.Popen(argv + [str(a) for a in args], env=env, stdout=log,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, cwd=self.files,
                                     start_new_session=True)
        log.close()
        self._offset = None
        self._connect(timeout)
        self.wid = poll(lambda: self._main_window(), lambda w: w is not None, timeout,
                        'the editor window to show the page\'s title', interval=0.05)
        shown = [Path(a) for a in args if Path(str(a)).is_file()]
        if wait_title is None and shown:
            # Keys typed before the last named file shows would land in the blank start document.
            wait_title = '^' + re.escape(shown[-1].name) + '( \u2022)? ' + re.escape('\u2014 ' + label('app_title')) + '$'
        if wait_title:
            self.wait_title(wait_title, timeout)
        self.wait_js("!!document.querySelector('.surface .cm-editor') && !!" + VIEW,
                     'the editing surface to be up', timeout)
        self.focus()
        return self

    def _main_window(self):
        if self.proc.poll() is not None:
            raise Unmet('the editor to keep running', 'it ended with status %s:\n%s'
                        % (self.proc.returncode, self.log()[-2000:]))
        # A file still arriving has no name yet: the title is the program's alone.
        for w in windows('(^|' + re.escape(' \u2014 ') + ')' + re.escape(label('app_title')) + '$', pid=self.proc.pid):
            return w
        return None

    def _connect(self, timeout):
        def port():
            if self.proc.poll() is not None:
                raise Unmet('the editor to start', 'it ended with status %s:\n%s'
                            % (self.proc.returncode, self.log()[-2000:]))
            m = re.search(r'zox-script: listening on 127\.0\.0\.1:(\d+)', self.log())
            return int(m.group(1)) if m else None
        p = poll(port, lambda v: v is not None, timeout, 'the automation endpoint to listen')
        self.sock = socket.create_connection(('127.0.0.1', p), timeout=60)
        self.reader = self.sock.makefile('r', encoding='utf-8')

    def _disconnect(self):
        for f in (self.reader, self.sock):
            with contextlib.suppress(Exception):
                f.close()
        self.reader = self.sock = None

    @property
    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=WAIT):
        """Waits for the program to end by itself; returns its status."""
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Unmet('the program to end within %ss' % timeout, 'it still runs') from None
        group = self.proc.pid
        self._ended()
        self._wait_group(group)
        return status

    def stays(self, seconds=1.0):
        """Checks that the program keeps running (nothing to poll: a fixed wait)."""
        try:
            self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return
        raise Unmet('the program to keep running', 'it ended with status %s' % self.proc.returncode)

    def kill(self):
        """SIGKILL, as a crash or a power cut ends it."""
        if self.proc is not None:
            group = self.proc.pid
            with contextlib.suppress(ProcessLookupError):
                os.killpg(group, signal.SIGKILL)
            self.proc.wait()
            self._ended()
            self._wait_group(group)

    @staticmethod
    def _wait_group(group):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                os.killpg(group, 0)
            except ProcessLookupError:
                return
            time.sleep(0.02)

    def stop(self):
        self.kill()

    def restart(self, *args, **kwargs):
        self.kill()
        return self.start(*args, **kwargs)

    def _ended(self):
        self._disconnect()
        self.proc = None
        self.wid = None

    def log(self):
        try:
            return self.log_path.read_text(encoding='utf-8', errors='replace')
        except (OSError, AttributeError):
            return ''

    # Automation steps

    def send(self, op, **fields):
        """One automation step; the reply as a dict."""
        if self.sock is None:
            raise Unmet('the editor to be running for step %s' % op)
        fields['op'] = op
        self.sock.sendall((json.dumps({'token': self.token, 'step': fields}) + '\n').encode())
        line = self.reader.readline()
        if not line:
            raise Unmet('an answer to step %s' % op, 'the connection closed')
        return json.loads(line)

    _SENTINEL = 'zox-acceptance-unmatched'

    def js(self, expression):
        """The value of a page expression (JSON-able), read from web_eval's
        mismatch text: the step returns no result on success."""
        script = '(() => { const v = (%s); return JSON.stringify(v === undefined ? null : v); })()' % expression
        for _ in range(200):
            reply = self.send('web_eval', id='editor', script=script, text=self._SENTINEL, timeout_secs=0.05)
            error = reply.get('error') or ''
            head = re.match(r'web_eval "?editor"?: result ', error)
            if head:
                text, rest = _debug_text(error, head.end())
                if rest == ', expected "%s"' % self._SENTINEL:
                    return json.loads(text)
            if 'awaiting the engine' in error:
                continue
            raise Unmet('the page to evaluate %s' % expression, error or reply)
        raise Unmet('the page to evaluate %s' % expression, 'no result')

    def run_js(self, statements):
        """Runs statements in the page, for test set-up only (never as the user's action)."""
        return self.js('(() => { %s; return null; })()' % statements)

    def wait_js(self, expression, what=None, timeout=WAIT, show=None):
        """Waits until a page expression is true; show: an expression whose
        value the failure names (default: the expression's own value)."""
        script = 'String(!!(%s))' % expression
        reply = self.send('web_eval', id='editor', script=script, text='true', timeout_secs=timeout)
        if reply.get('ok'):
            return
        seen = None
        with contextlib.suppress(Exception):
            seen = self.js(show or expression)
        raise Unmet(what or expression, seen if seen is not None else reply.get('error'))

    # Page readers

    def text(self):
        """The active document's text as the page holds it."""
        return self.js(TEXT)

    def wait_text(self, want, timeout=WAIT):
        self.wait_js('%s === %s' % (TEXT, json.dumps(want)), 'the document to read %r' % want, timeout, show=TEXT)

    def wait_typed(self, typed, timeout=WAIT):
        """Waits until the document holds the typed text: the title marks the
        document unsaved at its first key, while the rest may still be on the way."""
        self.wait_js('%s.includes(%s)' % (TEXT, json.dumps(typed)), 'the document to hold %r' % typed, timeout,
                     show=TEXT)

    def selection(self):
        """The text of the main selection."""
        return self.js(SELECTION)

    def cursor(self, side='head'):
        """The main selection's head (or anchor, from, to) as {line, ch} from 0."""
        return self.js(cursor(side))

    def tabs(self):
        """The tab strip's names, as shown."""
        return self.js("[...document.querySelectorAll('.tabs .tab .name')].map(b => b.textContent)")

    def status(self):
        return self.js("document.querySelector('.status').textContent")

    def rect(self, selector):
        """An element's page box {x, y, width, height}, or None."""
        return self.js("(() => { const e = document.querySelector(%s); if (!e) return null;"
                       " const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, width: r.width,"
                       " height: r.height}; })()" % json.dumps(selector))

    def focused(self):
        """A short name of the element with the keyboard focus in the page."""
        return self.js("(() => { const a = document.activeElement; if (!a) return null;"
                       " if (a.closest('.cm-editor')) return 'editor';"
                       " return a.tagName.toLowerCase() + (a.className ? '.' + a.className : '')"
                       " + (a.getAttribute('aria-label') ? '[' + a.getAttribute('aria-label') + ']' : ''); })()")

    def prompt(self):
        """The page's open prompt as {'message', 'buttons': [texts], 'focused': text}, or None."""
        return self.js("(() => { const d = document.querySelector('.dialog');"
                       " if (!d || !d.open && d.tagName === 'DIALOG') return null;"
                       " const m = d.querySelector('p'); return {message: m ? m.textContent : '',"
                       " buttons: [...d.querySelectorAll('.choices button')].map(b => b.textContent),"
                       " focused: document.activeElement && d.contains(document.activeElement)"
                       " ? document.activeElement.textContent : null}; })()")

    def wait_prompt(self, message_key=None, timeout=WAIT):
        """Waits for the page's prompt (with that catalog message) and returns it."""
        want = label(message_key) if message_key else None
        return poll(self.prompt, lambda p: p is not None and (want is None or p['message'] == want), timeout,
                    'a prompt' + (' saying %r' % want if want else ''), interval=0.1)

    def wait_no_prompt(self, timeout=WAIT):
        poll(self.prompt, lambda p: p is None, timeout, 'the prompt to close', interval=0.1)

    def click_prompt(self, choice_key):
        """Clicks the prompt's button for a choice (catalog key: save, discard, cancel)."""
        p = self.wait_prompt()
        index = p['buttons'].index(label(choice_key))
        self.click_page('.dialog .choices button:nth-child(%d)' % (index + 1))

    def has_focus(self):
        return self.js('document.hasFocus()')

    # Window

    def title(self):
        return window_name(self.wid) if self.wid else None

    def wait_title(self, pattern, timeout=WAIT):
        """Waits until the window title matches a regex (or equals a text given
        through title_of / re.escape)."""
        return poll(self.title, lambda t: t is not None and re.search(pattern, t), timeout,
                    'the window title to match %r' % pattern)

    def geometry(self):
        return window_geometry(self.wid)

    def windows(self, name=None):
        """This program's visible windows whose title matches."""
        return windows(name, pid=self.proc.pid) if self.proc else []

    def wait_window(self, name, timeout=WAIT):
        """Waits for a window of this program titled as the regex says."""
        found = poll(lambda: self.windows(name), bool, timeout, 'a window titled %r' % name)
        return found[0]

    def wait_no_window(self, name, timeout=WAIT):
        """Waits until no window of this program is titled as the regex says."""
        poll(lambda: self.windows(name), lambda w: not w, timeout, 'no window titled %r' % name)

    def panel(self, kind, path):
        """Answers the open or save panel (GTK's file chooser) as a user who
        types a whole path: Ctrl+L (open) or the name field (save), the path, Return."""
        name = '^%s$' % re.escape(panel_title(kind))
        panel = self.wait_window(name)
        xdo('windowfocus', '--sync', panel, check=False)
        self.key('ctrl+l' if kind == 'open' else 'ctrl+a')
        self.type(str(path))
        self.key('Return')
        self.wait_no_window(name)

    # Input

    def focus(self):
        """Gives the editor window the keyboard focus and waits until the page
        has it (the surface is focused at start)."""
        xdo('windowfocus', '--sync', self.wid, check=False)
        self.wait_js('document.hasFocus()', 'the page to have the keyboard focus')

    def type(self, text, delay=6):
        """Types text with real key events into whatever has the focus."""
        for part in re.split(r'(\n)', text):
            if part == '\n':
                xdo('key', 'Return')
            elif part:
                xdo('type', '--delay', delay, '--', part, timeout=60)

    def key(self, *chords, delay=20):
        """Presses key chords in turn, e.g. key('ctrl+z'), key('shift+Tab', 'Return')."""
        xdo('key', '--delay', delay, *chords)

    def move(self, x, y):
        """Moves the pointer to window coordinates."""
        xdo('mousemove', '--window', self.wid, int(x), int(y))

    def click(self, x, y, button=1):
        """Clicks at window coordinates."""
        xdo('mousemove', '--window', self.wid, int(x), int(y), 'click', button)

    def page_offset(self):
        """Where the page's (0, 0) is in the window: the page reports where two
        real pointer moves landed, and they must be as far apart as the moves."""
        if self._offset is None:
            self.run_js("if (!window.__zoxPointerHook) { window.__zoxPointerHook = true;"
                        " document.addEventListener('mousemove', (e) => {"
                        " window.__zoxPointer = [e.clientX, e.clientY]; }, true); }")
            _, _, w, h = self.geometry()
            seen = None
            for attempt in range(5):
                a = (w // 2 - 20 + attempt * 3, h // 2 - 20)
                b = (a[0] + 7, a[1] + 5)
                marks = []
                for x, y in (a, b):
                    self.run_js('window.__zoxPointer = null')
                    self.move(x, y)
                    marks.append(poll(lambda: self.js('window.__zoxPointer'), lambda p: p is not None, WAIT,
                                      'the page to see the pointer'))
                seen = marks
                if [marks[1][0] - marks[0][0], marks[1][1] - marks[0][1]] == [7, 5]:
                    self._offset = (b[0] - marks[1][0], b[1] - marks[1][1])
                    break
            else:
                raise Unmet('the page to see two pointer moves 7, 5 apart', seen)
        return self._offset

    def page_point(self, selector, where='center', text=None):
        """Window coordinates of a point of a page element (center, or a
        (fx, fy) fraction of its box): the first match of selector, or of
        selector whose text is text. The element is looked up again on every
        poll (the page rebuilds its tabs and lists) and must be what the user
        sees there (in view, not covered)."""
        fx, fy = (0.5, 0.5) if where == 'center' else where
        pick = ("[...document.querySelectorAll(%s)].find(x => x.textContent.trim() === %s)"
                % (json.dumps(selector), json.dumps(text)) if text is not None
                else "document.querySelector(%s)" % json.dumps(selector))
        probe = ("(() => { const e = %s; if (!e) return null;"
                 " const r = e.getBoundingClientRect(); const x = r.x + r.width * %s, y = r.y + r.height * %s;"
                 " const top = document.elementFromPoint(x, y);"
                 " return {x, y, width: r.width, shown: !!top && (top === e || e.contains(top)),"
                 " top: top ? top.tagName.toLowerCase() + (top.className ? '.' + top.className : '') : null}; })()"
                 % (pick, fx, fy))
        what = selector + (' reading %r' % text if text is not None else '')
        r = poll(lambda: self.js(probe), lambda v: v is not None and v['width'] > 0 and v['shown'], WAIT,
                 'the element %s to be in view where the user would click it' % what)
        ox, oy = self.page_offset()
        return ox + r['x'], oy + r['y']

    def find_by_text(self, selector, text):
        """A selector for the first element matching selector whose text is
        text (a control named by its catalog label); marks it with a data
        attribute the page does not use."""
        mark = 'acceptance-%d' % (abs(hash((selector, text))) % 10**9)
        found = self.js("(() => { const e = [...document.querySelectorAll(%s)].find(x => x.textContent.trim()"
                        " === %s); if (!e) return false; e.dataset.acceptance = %s; return true; })()"
                        % (json.dumps(selector), json.dumps(text), json.dumps(mark)))
        if not found:
            raise Unmet('an element %s reading %r' % (selector, text))
        return '[data-acceptance="%s"]' % mark

    def click_page(self, selector, where='center', text=None):
        """Clicks a page element by CSS selector (and text), as the user clicks it."""
        self.click(*self.page_point(selector, where, text))

    def click_text_end(self):
        """Clicks below the last line of the text: the cursor goes to its end."""
        self.click_page('.cm-content', (0.5, 0.98))

    # Native menus

    def menubar(self):
        """The menu bar's titles on screen, left to right, as window-relative boxes [(x0, x1, y0, y1)]."""
        ox, oy = self.page_offset()
        x, y, w, _ = self.geometry()
        band = screen.grab(x, y, w, int(oy))
        rows = [r for r in screen.text_rows(band) if r[1] - r[0] > 4]
        if not rows:
            raise Unmet('a menu bar above the page', 'no text above the page')
        top, bottom, groups = rows[-1]
        return [(a, b, top, bottom) for a, b in groups]

    def open_menu(self, menu):
        """Clicks a menu bar title (a catalog key of MENU_ORDER, in reading
        order: from the right under a right-to-left locale); returns the
        popup's rows."""
        titles = self.menubar()
        if self.right_to_left:
            titles = titles[::-1]
        index = MENU_ORDER.index(menu)
        if index >= len(titles):
            raise Unmet('a menu %r in the bar' % label(menu), '%d titles' % len(titles))
        before = set(popups())
        x0, x1, y0, y1 = titles[index]
        self.click((x0 + x1) / 2, (y0 + y1) / 2)
        return self.menu_rows(before)

    def menu_rows(self, before=()):
        """The open popup menu's item rows, top to bottom, as screen boxes
        {'x0','x1','y0','y1','groups'} (separators left out)."""
        def rows():
            fresh = [p for p in popups() if p not in before] or popups()
            if not fresh:
                return None
            px, py, pw, ph = max(fresh, key=lambda p: p[2] * p[3])
            image = screen.grab(px, py, pw, ph)
            ix, iy, iw, ih = screen.interior(image)
            inset = 6  # rounded corners
            image = image.crop(ix + inset, iy + inset, iw - 2 * inset, ih - 2 * inset)
            px, py, pw, ph = px + ix + inset, py + iy + inset, iw - 2 * inset, ih - 2 * inset
            out = []
            fill = screen.background(image)
            for top, bottom, groups in screen.text_rows(image, fill, threshold=40, gap=4):
                if bottom - top <= 3 or (len(groups) == 1 and groups[0][1] - groups[0][0] > pw * 0.6
                                         and bottom - top <= 3):
                    continue  # a separator line
                out.append({'x0': px + groups[0][0], 'x1': px + groups[-1][1], 'y0': py + top,
                            'y1': py + bottom, 'groups': [(px + a, px + b) for a, b in groups],
                            'image': image.crop(0, top, pw, bottom - top), 'left': px,
                            'contrast': screen.contrast(image.crop(0, top, pw, bottom - top), fill),
                            'fill': fill})
            return out
        last = []

        def stable():
            nonlocal last
            now = rows()
            same = now is not None and last is not None and len(now) == len(last) and len(now) > 0 and \
                all(a['y0'] == b['y0'] for a, b in zip(now, last))
            last = now
            return now if same else None
        return poll(stable, lambda v: v is not None, WAIT, 'a popup menu to open', interval=0.08)

    def menu_items(self, menu):
        """Opens a menu and returns {item key: row} (rows as menu_rows gives them,
        plus 'enabled': the row's text is drawn at full contrast)."""
        rows = self.open_menu(menu)
        keys = [k for k in MENUS[menu] if k is not None]
        if len(rows) != len(keys):
            raise Unmet('the %s menu to show %d items' % (label(menu), len(keys)), '%d rows' % len(rows))
        top = max(r['contrast'] for r in rows)
        for r in rows:
            r["enabled"] = r["contrast"] >= top * 0.7
        return dict(zip(keys, rows))

    @staticmethod
    def shortcut_ink(row):
        """The ink of the shortcut a menu row shows at its right, or None."""
        if len(row['groups']) < 2:
            return None
        a, b = row['groups'][-1]
        return screen.ink_of(row['image'], a - row['left'], b - row['left'], row['fill'])

    def choose(self, row):
        """Clicks an open menu's row and waits for the menu to close."""
        x, y, _, _ = self.geometry()
        self.click(row['x0'] + 8 - x, (row['y0'] + row['y1']) / 2 - y)
        poll(popups, lambda p: not p, WAIT, 'the menu to close after the click')

    def menu(self, menu, item):
        """Chooses menu ▸ item by clicking, as the user does (catalog keys of
        MENUS, e.g. menu('view_menu', 'sidebar'))."""
        row = self.menu_items(menu)[item]
        if not row['enabled']:
            raise Unmet('%s ▸ %s to be enabled' % (label(menu), label(item, app=label('app_title'))),
                        'it is greyed out')
        self.choose(row)

    # Evidence

    def screenshot(self, path):
        """The whole screen as the user sees it, into a PNG file."""
        screen.grab().save(path)
        return path


# --- Test cases ---

class EditorCase(unittest.TestCase):
    """A case that starts editors: scratch folders per case, cleanup, and
    steps whose failure names the step, the expectation and the evidence."""

    # Characters the cases type that a US keyboard map lacks: each gets a key
    # before any editor starts, as on a keyboard that has them.
    TYPED = 'éèàçïöüñß—–±½€’'

    def setUp(self):
        screen.map_characters(self.TYPED)
        self._editors = []
        self._step = None
        self._evidence = None
        self.clipboard = Clipboard()
        self.addCleanup(self.clipboard.stop)
        self.scratch = Path(tempfile.mkdtemp(prefix='zox-acceptance-'))

    def editor(self, *args, env=None, start=True, files=None, wait_title=None, keep=False, user=None):
        """A new editor with its own scratch data; files: {name: content}
        written before the start, args may name them by bare name. Editors
        still running are killed first (one at a time on the screen), unless
        keep. user: (uid, gid, [gids]) runs it as that user (needs root); its
        files folder stays as the case makes it."""
        if not keep:
            for old in self._editors:
                old.kill()
        ed = Editor(self.scratch / ('editor-%d' % len(self._editors)), env, user)
        self._editors.append(ed)
        for name, content in (files or {}).items():
            ed.file(name, content)
        if start:
            ed.start(*[ed.files / a if isinstance(a, str) and (ed.files / a).exists() else a for a in args],
                     wait_title=wait_title)
        return ed

    def rewritten_while_edited(self):
        """An editor on story.txt ("first"), typed into ("mine" at the end)
        while another program rewrites the file ("theirs"): its save conflicts."""
        ed = self.editor('story.txt', files={'story.txt': 'first\n'})
        with self.step('type; meanwhile another program rewrites the file'):
            ed.key('ctrl+End')
            ed.type('mine')
            ed.wait_typed('mine')
            ed.file('story.txt', b'theirs\n')
        return ed

    @contextlib.contextmanager
    def step(self, name):
        """Runs one user step; a failure in it names the step, what was
        expected and the folder with a screenshot and the logs."""
        self._step = name
        try:
            yield
        except unittest.SkipTest:
            raise
        except Exception as e:
            folder = self.save_evidence()
            raise self.failureException('step "%s": %s\n  evidence: %s' % (name, e, folder)) from None
        finally:
            self._step = None

    def save_evidence(self):
        """A new folder per failure: the screen, each editor's logs and what its page shows."""
        case = self.id()
        if case.startswith('__main__.'):
            case = Path(sys.argv[0]).stem + case[len('__main__'):]
        self._failures = getattr(self, '_failures', 0) + 1
        folder = SHOTS / (case if self._failures == 1 else '%s-%d' % (case, self._failures))
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True, exist_ok=True)
        with contextlib.suppress(Exception):
            screen.grab().save(folder / 'screen.png')
        for i, ed in enumerate(self._editors):
            for log in sorted(ed.scratch.glob('log-*.txt')):
                shutil.copy(log, folder / ('editor-%d-%s' % (i, log.name)))
            if ed.alive:
                facts = {}
                for key, read in (('title', ed.title), ('text', ed.text), ('tabs', ed.tabs),
                                  ('focused', ed.focused), ('status', ed.status)):
                    try:
                        facts[key] = read()
                    except Exception as e:  # noqa: BLE001 - evidence is best effort
                        facts[key] = 'unreadable: %s' % e
                (folder / ('editor-%d-page.json' % i)).write_text(json.dumps(facts, indent=1, ensure_ascii=False))
        self._evidence = folder
        return folder

    def tearDown(self):
        outcome = getattr(self, '_outcome', None)
        failed = outcome is not None and not getattr(outcome, 'success', True)
        if failed and not self._evidence:
            self.save_evidence()
        for ed in self._editors:
            ed.kill()
        # The evidence folder keeps what a failure needs; ZOX_ACCEPTANCE_KEEP keeps the scratch files too.
        if not os.environ.get('ZOX_ACCEPTANCE_KEEP'):
            shutil.rmtree(self.scratch, ignore_errors=True)
