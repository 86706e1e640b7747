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

const CM = window.ZoxCodeMirror;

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
.zox-editor .cm-editor { flex: 1; min-height: 0; font-size: 14px; }
.zox-editor.zox-dark .cm-editor { background: #1e1f22; color: #e4e4e7; }
.zox-editor.zox-dark .cm-gutters { background: #26272b; border-color: #3a3b40; color: #9a9ba1; }
.zox-editor.zox-dark .cm-cursor { border-left-color: #e4e4e7; }
/* CodeMirror's own rule for a focused editor's selection is more specific than a plain class. */
.zox-editor.zox-dark .cm-selectionBackground,
.zox-editor.zox-dark .cm-editor.cm-focused .cm-selectionLayer .cm-selectionBackground { background: #3b4a66; }
.zox-editor.zox-dark .cm-activeLine { background: rgba(255, 255, 255, .05); }
.zox-editor.zox-dark .cm-activeLineGutter { background: #303136; }
.zox-editor .tok-keyword { color: #708; }
.zox-editor .tok-string, .zox-editor .tok-string2 { color: #a11; }
.zox-editor .tok-comment { color: #a50; font-style: italic; }
.zox-editor .tok-number, .zox-editor .tok-bool, .zox-editor .tok-atom { color: #164; }
.zox-editor .tok-definition, .zox-editor .tok-typeName, .zox-editor .tok-className { color: #00f; }
.zox-editor .tok-heading { color: #00c; font-weight: bold; }
.zox-editor .tok-link, .zox-editor .tok-url { color: #00c; text-decoration: underline; }
.zox-editor .tok-emphasis { font-style: italic; }
.zox-editor .tok-strong { font-weight: bold; }
.zox-editor .tok-meta { color: #555; }
.zox-editor.zox-dark .tok-keyword { color: #ff7b72; }
.zox-editor.zox-dark .tok-string, .zox-editor.zox-dark .tok-string2 { color: #a5d6ff; }
.zox-editor.zox-dark .tok-comment { color: #8b949e; }
.zox-editor.zox-dark .tok-number, .zox-editor.zox-dark .tok-bool, .zox-editor.zox-dark .tok-atom { color: #79c0ff; }
.zox-editor.zox-dark .tok-definition, .zox-editor.zox-dark .tok-typeName,
.zox-editor.zox-dark .tok-className { color: #d2a8ff; }
.zox-editor.zox-dark .tok-heading, .zox-editor.zox-dark .tok-link, .zox-editor.zox-dark .tok-url { color: #9ecbff; }
.zox-editor.zox-dark .tok-meta { color: #8b949e; }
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

const isHigh = (c) => c >= 0xd800 && c <= 0xdbff;
const isLow = (c) => c >= 0xdc00 && c <= 0xdfff;

const column = (doc, head) => {
    // Characters, not UTF-16 units: a surrogate pair counts once.
    const text = doc.sliceString(doc.lineAt(head).from, head);
    let n = 0;
    for (let i = 0; i < text.length; i++) {
        if (!isLow(text.charCodeAt(i)) || i === 0 || !isHigh(text.charCodeAt(i - 1))) n++;
    }
    return n + 1;
};

const addCursorBelow = (view) => {
    const {doc, selection} = view.state;
    let lowest = selection.ranges[0].head;
    for (const r of selection.ranges) if (doc.lineAt(r.head).number > doc.lineAt(lowest).number) lowest = r.head;
    const line = doc.lineAt(lowest);
    if (line.number >= doc.lines) return;
    const below = doc.line(line.number + 1);
    let pos = Math.min(below.to, below.from + (lowest - line.from));
    // Not between the halves of a surrogate pair: typing there would split the character.
    if (pos > below.from && pos < below.to && isLow(doc.sliceString(pos, pos + 1).charCodeAt(0)) &&
        isHigh(doc.sliceString(pos - 1, pos).charCodeAt(0))) pos -= 1;
    view.dispatch({selection: selection.addRange(CM.EditorSelection.cursor(pos)), scrollIntoView: true});
};

// Each selected line gets its copy above it, in one change; the selection
// stays with the original lines.
const duplicateLines = (view) => {
    const {doc, selection} = view.state;
    const lines = [...new Set(selection.ranges.map((r) => doc.lineAt(r.head).number))].sort((a, b) => a - b);
    const changes = view.state.changes(lines.map((n) => {
        const line = doc.line(n);
        return {from: line.from, insert: doc.sliceString(line.from, line.to) + '\n'};
    }));
    const ranges = selection.ranges.map((r) =>
        CM.EditorSelection.range(changes.mapPos(r.anchor, 1), changes.mapPos(r.head, 1)));
    view.dispatch({changes, selection: CM.EditorSelection.create(ranges, selection.mainIndex),
                   userEvent: 'input.copyline', scrollIntoView: true});
};

const goToLine = (view, n) => {
    const doc = view.state.doc;
    const line = doc.line(Math.max(1, Math.min(doc.lines, Math.floor(Number(n) || 1))));
    view.dispatch({selection: {anchor: line.from}, effects: CM.EditorView.scrollIntoView(line.from, {y: 'center'})});
};

// A command of the action menu or of a "read": a name, or {line} to go to.
const run = (command) => {
    const view = state.view;
    if (command && typeof command === 'object') {
        if ('line' in command) goToLine(view, command.line);
        return;
    }
    switch (command) {
    case 'undo': CM.undo(view); break;
    case 'redo': CM.redo(view); break;
    case 'addCursor': addCursorBelow(view); break;
    case 'singleCursor': view.dispatch({selection: CM.EditorSelection.create([view.state.selection.main])}); break;
    case 'duplicate': duplicateLines(view); break;
    // A language without comments (plain text, JSON) leaves the text as it is.
    case 'comment': CM.toggleComment(view); break;
    case 'selectAll': CM.selectAll(view); break;
    default: break; // "menu" and names this page does not know
    }
};

const closeMenu = (refocus) => {
    if (!state.menu.hidden) state.menu.hidden = true;
    if (refocus) state.view.focus();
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
    const n = state.view.state.selection.ranges.length;
    state.status.textContent = n > 1 ? label('cursorCount') + ': ' + n : '';
};

// A word starts with a letter, _ or $ (one UTF-16 unit) and goes on with
// letters, marks, digits, connectors and $, as a scan from its line's start
// finds it.
const WORD_START = /[\p{L}\p{Nl}_$]/u;
const WORD = /[\p{L}\p{Nl}_$][\p{L}\p{Nl}\p{Mn}\p{Mc}\p{Nd}\p{Pc}$]*/uy;

// The words of `names` in the visible ranges only.
const highlighter = (names) => {
    const wanted = new Set(names.map(String));
    const longest = [...wanted].reduce((n, w) => Math.max(n, w.length), 0);
    const highlightMark = CM.Decoration.mark({class: 'cm-zox-highlight'});
    const marks = (view) => {
        const doc = view.state.doc;
        const out = new CM.RangeSetBuilder();
        let marked = 0;
        for (const {from, to} of view.visibleRanges) {
            for (let pos = from; pos <= to;) {
                const line = doc.lineAt(pos);
                // A word cut off here is longer than any wanted one.
                const text = doc.sliceString(line.from, Math.min(line.to, to + longest + 1));
                for (let i = 0; i < text.length && line.from + i < to;) {
                    if (!WORD_START.test(text[i])) {
                        i++;
                        continue;
                    }
                    WORD.lastIndex = i;
                    const word = WORD.exec(text)[0];
                    const at = line.from + i;
                    if (at >= marked && at + word.length > from && wanted.has(word)) {
                        out.add(at, at + word.length, highlightMark);
                        marked = at + word.length;
                    }
                    i += word.length;
                }
                pos = line.to + 1;
            }
        }
        return out.finish();
    };
    return CM.ViewPlugin.fromClass(class {
        constructor(view) { this.decorations = marks(view); }
        update(u) { if (u.docChanged || u.viewportChanged) this.decorations = marks(u.view); }
    }, {decorations: (plugin) => plugin.decorations});
};

// Each change of a transaction as the native side replays it: one recorded
// change per changed range, in order, at offsets in the text the earlier
// ranges left.
const record = (tr) => {
    tr.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        state.revision += 1;
        state.pending.push({revision: state.revision,
                            edits: [{from: fromB, to: fromB + (toA - fromA), text: inserted.toString()}]});
    });
};

const teardown = () => {
    if (state && state.view) state.view.destroy();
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
        view: null,
        root: null,
    };
    return true;
};

const append = (request) => {
    state.chunks.push(String(request.text));
    return true;
};

const mount = (request) => {
    if (state.view) return report(request.ack);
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
    // The languages are read in on first need; the text shows at once and takes
    // its colours when they come.
    const syntax = new CM.Compartment();
    const syntaxOf = (engine) => (engine && Object.prototype.hasOwnProperty.call(engine, language)
        ? engine[language]() : []);
    const {EditorState, EditorView} = CM;
    const view = new EditorView({
        parent: host,
        state: EditorState.create({
            doc: state.chunks.join(''),
            extensions: [
                CM.Prec.highest(CM.keymap.of([{key: 'Shift-F10', run: () => (openMenu(), true)}])),
                CM.lineNumbers(), CM.highlightActiveLineGutter(), CM.highlightActiveLine(),
                CM.highlightSpecialChars(), CM.history(), CM.drawSelection(), CM.dropCursor(),
                EditorState.allowMultipleSelections.of(true),
                // Alt (Option) with a click adds a cursor.
                EditorView.clickAddsSelectionRange.of((event) => event.altKey),
                CM.bracketMatching(), CM.closeBrackets(), CM.indentOnInput(),
                CM.syntaxHighlighting(CM.classHighlighter),
                syntax.of(syntaxOf(CM.loadedLanguages())),
                o.wrap ? EditorView.lineWrapping : [],
                EditorView.contentAttributes.of({
                    spellcheck: o.spellcheck ? 'true' : 'false',
                    'aria-label': label('editor'),
                    'aria-describedby': 'zox-editor-help',
                }),
                Array.isArray(o.highlights) && o.highlights.length ? highlighter(o.highlights) : [],
                // Tab and Shift-Tab stay with the page: they move the focus.
                CM.keymap.of([...CM.closeBracketsKeymap, ...window.ZoxLineEnds(CM), ...CM.defaultKeymap, ...CM.historyKeymap]),
                EditorView.updateListener.of((u) => {
                    for (const tr of u.transactions) if (tr.docChanged) record(tr);
                    if (u.docChanged || u.selectionSet) {
                        updateStatus();
                        news();
                    }
                }),
            ],
        }),
    });
    state.chunks = [];
    state.view = view;
    if (!CM.loadedLanguages() && language !== 'plain') {
        CM.loadLanguages().then((engine) => {
            if (state.view === view) view.dispatch({effects: syntax.reconfigure(syntaxOf(engine))});
        }, () => {});
    }
    setDark(state.dark);
    updateStatus();
    return report(request.ack);
};

// The state since the acknowledged revision.
const report = (ack) => {
    const now = state.view.state;
    const acknowledged = Number(ack);
    state.pending = state.pending.filter((t) => t.revision > acknowledged);
    const head = now.selection.main.head;
    const out = {
        revision: state.revision,
        line: now.doc.lineAt(head).number,
        column: column(now.doc, head),
        lines: now.doc.lines,
        cursors: now.selection.ranges.length,
        canUndo: CM.undoDepth(now) > 0,
        canRedo: CM.redoDepth(now) > 0,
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
    commands.forEach(run);
    return report(request.ack);
};

const OPS = {begin, append, mount, read};

Object.defineProperty(window, 'zoxEditor', {
    value: Object.freeze({
        request: (request) => {
            const op = request && OPS[request.op];
            if (!op) throw new Error('unknown request ' + (request && request.op));
            if (op !== begin && !state) throw new Error('no begin before ' + request.op);
            if ((op === read) && !state.view) throw new Error('not mounted');
            return op(request);
        },
    }),
});
})();
