// The document editor's side of the page. The native side calls
// window.zoxEditor.request with one request object: "begin" (options and
// labels), "append" (a batch of the document's text), "mount" (show it) and
// "read" (run queued commands, answer the state). The answers of "mount" and
// "read" list every change since the acknowledged revision, one transaction
// per change with its own revision, offsets in UTF-16 units of the text just
// before that change. A script message to "editor" tells the native side
// there is something to read.
//
// Nothing here runs until "begin": the editor application's workspace shares
// this page and never calls it.
(() => {
'use strict';
if (window.zoxEditor) return;

const MODES = {
    plain: null,
    rust: 'rust',
    javascript: 'javascript',
    json: {name: 'javascript', json: true},
    markdown: 'markdown',
    html: 'htmlmixed',
    css: 'css',
    python: 'python',
    yaml: 'yaml',
    sql: 'text/x-sql',
    xml: 'xml',
    java: 'text/x-java',
    go: 'go',
    cpp: 'text/x-c++src',
    typescript: {name: 'javascript', typescript: true},
};

// The label of each command in the action menu, by its key in "labels".
const COMMAND_LABELS = {
    undo: 'undo', redo: 'redo', addCursor: 'addCursor', singleCursor: 'singleCursor',
    duplicate: 'duplicate', comment: 'comment', selectAll: 'selectAll',
};

const STYLE = `
.zox-editor { position: fixed; inset: 0; display: flex; flex-direction: column;
  font: 13px system-ui, sans-serif; background: #fff; color: #1d1d1f; }
.zox-editor.zox-dark { background: #1e1f22; color: #e4e4e7; }
.zox-editor .zox-editor-bar { display: flex; align-items: center; gap: 8px; padding: 2px 6px;
  border-bottom: 1px solid rgba(128,128,128,.35); }
.zox-editor .zox-editor-status { margin-left: auto; opacity: .8; }
.zox-editor .CodeMirror { flex: 1; height: auto; min-height: 0; font-size: 14px; }
.zox-editor.zox-dark .CodeMirror { background: #1e1f22; color: #e4e4e7; }
.zox-editor.zox-dark .CodeMirror-gutters { background: #26272b; border-color: #3a3b40; }
.zox-editor.zox-dark .CodeMirror-cursor { border-left-color: #e4e4e7; }
.zox-editor.zox-dark .CodeMirror-selected { background: #3b4a66; }
.zox-editor .cm-zox-highlight { background: rgba(255, 200, 0, .35); border-radius: 2px; }
.zox-editor .zox-editor-menu { position: absolute; top: 28px; left: 6px; z-index: 10; display: flex;
  flex-direction: column; min-width: 200px; padding: 4px 0; background: inherit; color: inherit;
  border: 1px solid rgba(128,128,128,.5); box-shadow: 0 4px 16px rgba(0,0,0,.25); }
.zox-editor .zox-editor-menu[hidden] { display: none; }
.zox-editor .zox-editor-menu button { text-align: left; padding: 4px 12px; border: 0; background: none;
  color: inherit; font: inherit; }
.zox-editor .zox-editor-menu button:focus { background: rgba(0,120,255,.25); outline: none; }
.zox-editor .zox-editor-help { position: absolute; width: 1px; height: 1px; overflow: hidden;
  clip: rect(0 0 0 0); white-space: nowrap; }
`;

let state = null;

const el = (tag, attrs = {}, text) => {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    if (text !== undefined) node.textContent = text;
    return node;
};

const label = (key) => {
    const labels = state && state.options.labels;
    return labels && typeof labels[key] === 'string' ? labels[key] : key;
};

// Tells the native side once, until its next read, that there is news.
const news = () => {
    if (!state || state.posted) return;
    state.posted = true;
    Promise.resolve().then(() => {
        try {
            const sent = window.zoxMessage && window.zoxMessage('editor', '');
            if (sent && typeof sent.catch === 'function') sent.catch(() => {});
        } catch (e) { /* no bridge: the ticker still asks */ }
    });
};

const setDark = (dark) => {
    state.dark = !!dark;
    if (state.root) state.root.classList.toggle('zox-dark', state.dark);
};

const column = (cm, pos) => {
    // Characters, not UTF-16 units: a surrogate pair counts once.
    const line = cm.getLine(pos.line) || '';
    let n = 0;
    for (let i = 0; i < pos.ch && i < line.length; i++) {
        const c = line.charCodeAt(i);
        if (c < 0xdc00 || c > 0xdfff || i === 0 || line.charCodeAt(i - 1) < 0xd800 || line.charCodeAt(i - 1) > 0xdbff) n++;
    }
    return n + 1;
};

const addCursorBelow = (cm) => {
    const ranges = cm.listSelections();
    let lowest = ranges[0].head;
    for (const r of ranges) if (r.head.line > lowest.line) lowest = r.head;
    if (lowest.line + 1 < cm.lineCount()) cm.addSelection({line: lowest.line + 1, ch: lowest.ch});
};

const duplicateLines = (cm) => {
    cm.operation(() => {
        const lines = [...new Set(cm.listSelections().map((r) => r.head.line))].sort((a, b) => b - a);
        for (const line of lines) cm.replaceRange(cm.getLine(line) + '\n', {line, ch: 0}, {line, ch: 0}, '+duplicate');
    });
};

const goToLine = (cm, n) => {
    const line = Math.max(0, Math.min(cm.lineCount() - 1, Math.floor(Number(n) || 1) - 1));
    cm.setCursor({line, ch: 0});
    cm.scrollIntoView(null, cm.getScrollInfo().clientHeight / 2);
};

// A command of the action menu or of a "read": a name, or {line} to go to.
const run = (command) => {
    const cm = state.cm;
    if (command && typeof command === 'object') {
        if ('line' in command) goToLine(cm, command.line);
        return;
    }
    switch (command) {
    case 'undo': cm.undo(); break;
    case 'redo': cm.redo(); break;
    case 'addCursor': addCursorBelow(cm); break;
    case 'singleCursor': cm.execCommand('singleSelection'); break;
    case 'duplicate': duplicateLines(cm); break;
    case 'comment': if (typeof cm.toggleComment === 'function') cm.toggleComment(); break;
    case 'selectAll': cm.execCommand('selectAll'); break;
    default: break; // "menu" and names this page does not know
    }
};

const closeMenu = (refocus) => {
    if (!state.menu.hidden) state.menu.hidden = true;
    if (refocus) state.cm.focus();
};

const openMenu = () => {
    const menu = state.menu;
    menu.hidden = false;
    const first = menu.querySelector('button');
    if (first) first.focus();
};

const buildMenu = () => {
    const o = state.options;
    const menu = el('div', {class: 'zox-editor-menu', role: 'menu', 'aria-label': label('actions')});
    menu.hidden = true;
    const item = (text, choose) => {
        const b = el('button', {type: 'button', role: 'menuitem'}, text);
        b.addEventListener('click', () => {
            closeMenu(true);
            choose();
        });
        menu.append(b);
    };
    for (const command of Array.isArray(o.menuItems) ? o.menuItems : []) {
        if (!(command in COMMAND_LABELS)) continue;
        item(label(COMMAND_LABELS[command]), () => run(command));
    }
    // The caller's own entries: choosing one is reported by its index.
    (Array.isArray(o.custom) ? o.custom : []).forEach((text, index) => {
        item(String(text), () => {
            state.actions.push(index);
            news();
        });
    });
    menu.addEventListener('keydown', (e) => {
        const items = [...menu.querySelectorAll('button')];
        const at = items.indexOf(document.activeElement);
        if (e.key === 'Escape') {
            e.preventDefault();
            closeMenu(true);
        } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            const next = (at + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length;
            if (items[next]) items[next].focus();
        }
    });
    // Focus leaving the menu closes it; to its own button, the button's click decides.
    menu.addEventListener('focusout', (e) => {
        if (!menu.contains(e.relatedTarget) && e.relatedTarget !== state.actionsButton) closeMenu(false);
    });
    return menu;
};

const updateStatus = () => {
    const n = state.cm.listSelections().length;
    state.status.textContent = n > 1 ? label('cursorCount') + ': ' + n : '';
};

const highlighter = (names) => {
    const wanted = new Set(names.map(String));
    const start = /[\p{L}\p{Nl}_$]/u;
    const word = /^[\p{L}\p{Nl}_$][\p{L}\p{Nl}\p{Mn}\p{Mc}\p{Nd}\p{Pc}$]*/u;
    return {
        token: (stream) => {
            if (start.test(stream.peek() || '')) {
                stream.match(word);
                return wanted.has(stream.current()) ? 'zox-highlight' : null;
            }
            stream.next();
            return null;
        },
    };
};

const teardown = () => {
    if (state && state.root) state.root.remove();
    state = null;
};

const begin = (request) => {
    teardown();
    state = {
        options: request,
        revision: Number(request.revision) || 0,
        chunks: [],
        pending: [],
        actions: [],
        posted: false,
        dark: !!request.dark,
        cm: null,
        root: null,
    };
    return true;
};

const append = (request) => {
    state.chunks.push(String(request.text));
    return true;
};

const mount = (request) => {
    if (state.cm) return report(request.ack);
    const o = state.options;
    if (!document.getElementById('zox-editor-style')) {
        const style = el('style', {id: 'zox-editor-style'});
        style.textContent = STYLE;
        document.head.append(style);
    }
    const root = el('div', {class: 'zox-editor'});
    const bar = el('div', {class: 'zox-editor-bar'});
    const actions = el('button', {type: 'button', 'aria-haspopup': 'menu'}, label('actions'));
    actions.addEventListener('click', () => (state.menu.hidden ? openMenu() : closeMenu(true)));
    const status = el('div', {class: 'zox-editor-status', role: 'status', 'aria-live': 'polite'});
    bar.append(actions, status);
    state.actionsButton = actions;
    const help = el('div', {class: 'zox-editor-help', id: 'zox-editor-help'}, label('help'));
    const host = el('div', {class: 'zox-editor-host'});
    host.style.display = 'contents';
    root.append(bar, help, host);
    document.body.append(root);
    state.root = root;
    state.status = status;
    state.menu = buildMenu();
    root.append(state.menu);

    const language = typeof o.language === 'string' ? o.language : 'plain';
    const mode = Object.prototype.hasOwnProperty.call(MODES, language) ? MODES[language]
        : (CodeMirror.modes[language] ? language : null);
    const cm = CodeMirror(host, {
        value: state.chunks.join(''),
        mode,
        lineNumbers: true,
        lineWrapping: !!o.wrap,
        spellcheck: !!o.spellcheck,
        inputStyle: o.spellcheck ? 'contenteditable' : 'textarea',
        matchBrackets: true,
        autoCloseBrackets: true,
        styleActiveLine: true,
        // Alt (Option) with a click adds a cursor.
        configureMouse: (cm, repeat, event) => ({addNew: event.altKey}),
        extraKeys: {'Shift-F10': () => openMenu(), Tab: false, 'Shift-Tab': false},
    });
    state.chunks = [];
    state.cm = cm;
    const input = cm.getInputField();
    input.setAttribute('aria-label', label('editor'));
    input.setAttribute('aria-describedby', 'zox-editor-help');
    if (Array.isArray(o.highlights) && o.highlights.length) cm.addOverlay(highlighter(o.highlights));
    setDark(state.dark);

    // Each change is recorded just before it is applied, while its positions
    // still name the text it changes.
    cm.on('beforeChange', (cm, change) => {
        const from = cm.indexFromPos(change.from);
        const to = cm.indexFromPos(change.to);
        state.revision += 1;
        state.pending.push({revision: state.revision, edits: [{from, to, text: change.text.join('\n')}]});
        news();
    });
    cm.on('cursorActivity', () => {
        updateStatus();
        news();
    });
    updateStatus();
    return report(request.ack);
};

// The state since the acknowledged revision.
const report = (ack) => {
    const cm = state.cm;
    const acknowledged = Number(ack);
    state.pending = state.pending.filter((t) => t.revision > acknowledged);
    const head = cm.getCursor('head');
    const history = cm.historySize();
    const out = {
        revision: state.revision,
        line: head.line + 1,
        column: column(cm, head),
        lines: cm.lineCount(),
        cursors: cm.listSelections().length,
        canUndo: history.undo > 0,
        canRedo: history.redo > 0,
        transactions: state.pending,
        actions: state.actions,
    };
    state.actions = [];
    state.posted = false;
    return out;
};

const read = (request) => {
    if ('dark' in request) setDark(request.dark);
    const commands = Array.isArray(request.commands) ? request.commands : [];
    if (commands.length) state.cm.operation(() => commands.forEach(run));
    return report(request.ack);
};

const OPS = {begin, append, mount, read};

Object.defineProperty(window, 'zoxEditor', {
    value: Object.freeze({
        request: (request) => {
            const op = request && OPS[request.op];
            if (!op) throw new Error('unknown request ' + (request && request.op));
            if (op !== begin && !state) throw new Error('no begin before ' + request.op);
            if ((op === read) && !state.cm) throw new Error('not mounted');
            return op(request);
        },
    }),
});
})();
