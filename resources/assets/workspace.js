// The editor workspace. The application evaluates this text as the body of a
// function of its configuration (labels, css, icons, examples, dark, web),
// after the page channel is connected; it answers true once it has taken the
// channel. Every text shown comes from config.labels.
'use strict';

const channel = window.zoxChannel;
const CM = window.ZoxCodeMirror;
if (!channel || !CM) return false;
const {EditorState, EditorSelection, EditorView, Compartment, StateEffect, StateField, Decoration, ViewPlugin, RangeSet, RangeSetBuilder,
       RangeValue, MapMode, Prec, keymap, RegExpCursor, MatchDecorator} = CM;

const labels = config.labels || {};
const t = (key) => (Object.prototype.hasOwnProperty.call(labels, key) ? labels[key] : key);
const icons = config.icons && typeof config.icons === 'object' ? config.icons : {};

const SAVE_LIMIT = 33554432;
const RECOVERY_LIMIT = 262144;
const LONG = {timeout: 600000};
// GTK's default gtk-cursor-blink-time and gtk-cursor-blink-timeout.
const BLINK_TIME = 1200;
const BLINK_TIMEOUT = 10000;
// A line longer than this is shown without syntax colours: parsing it would
// hold every key and repaint for seconds. So is a text longer than
// PLAIN_ABOVE: the parser walks its whole tree again at each key.
const LONG_LINE = 100000;
const PLAIN_ABOVE = 4194304;
// Documents up to this many lines have their words and outline read as they
// open; a larger one is read just after its first paint.
const READ_AT_ONCE = 20000;
const encoder = new TextEncoder();
// The byte-order mark stays in the decoded text, so the page knows a file had one
// and writes it back.
const decoder = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
const BOM = '\ufeff';

// --- Elements ---

const el = (tag, attrs = {}, ...children) => {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
        if (k === 'class') node.className = v;
        else if (k === 'text') node.textContent = v;
        else if (k.startsWith('on')) node.addEventListener(k.slice(2), v);
        else if (v === true) node.setAttribute(k, '');
        else if (v !== false && v != null) node.setAttribute(k, v);
    }
    for (const c of children) if (c != null) node.append(c);
    return node;
};

const icon = (name) => {
    const d = icons[name];
    if (typeof d !== 'string') return null;
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('viewBox', '0 0 16 16');
    svg.setAttribute('class', 'icon');
    const path = document.createElementNS(ns, 'path');
    path.setAttribute('d', d);
    svg.append(path);
    return svg;
};

// Only a button that shows no text of its own gets a tooltip (`data-tip`, shown
// by the page beside the button: a native one would fall over the bars and the
// text), and a tab, whose tip is its file's location.
const button = (key, onclick, iconName) => iconName
    ? el('button', {type: 'button', 'data-tip': t(key), 'aria-label': t(key), onclick}, icon(iconName))
    : el('button', {type: 'button', onclick}, t(key));

const style = el('style', {text: typeof config.css === 'string' ? config.css : ''});
document.head.append(style);

const root = document.getElementById('workspace') || document.body.appendChild(el('div', {id: 'workspace'}));
root.textContent = '';

const tabs = el('div', {class: 'tabs', role: 'tablist'});
const actionsButton = el('button', {type: 'button', class: 'actions', 'data-tip': t('file_actions'),
                                    'aria-label': t('file_actions'), 'aria-haspopup': 'menu', 'aria-expanded': 'false'},
                         icon('menu'));
const toolbar = el('div', {class: 'toolbar'},
    button('new_doc', () => command('new_doc'), 'new'),
    button('open', () => command('open'), 'open'),
    button('save', () => command('save'), 'save'),
    button('find', () => command('find'), 'find'),
    button('sidebar', () => command('sidebar'), 'sidebar'),
    button('focus', () => command('focus'), 'focus'),
    button('settings', () => command('settings'), 'settings'),
    actionsButton);
const header = el('div', {class: 'header'}, tabs, toolbar);

const sidebar = el('aside', {class: 'sidebar', 'aria-label': t('sidebar')});
const surface = el('div', {class: 'surface'});
const findBar = el('div', {class: 'bar find', hidden: true});
const goBar = el('div', {class: 'bar goto', hidden: true});
const settingsPanel = el('div', {class: 'panel settings', hidden: true});
const status = el('div', {class: 'status'});
const notices = el('div', {class: 'notices', role: 'status', 'aria-live': 'polite'});
const main = el('main', {class: 'main'}, findBar, goBar, surface, status);
// Focus mode shows the text alone, and this button to leave it.
const exitFocus = el('button', {type: 'button', class: 'exit-focus', text: t('exit_focus'), 'aria-keyshortcuts': 'Escape',
                                onclick: () => setFocusMode(false)});
root.append(header, el('div', {class: 'body'}, sidebar, main, settingsPanel), exitFocus, notices);

// --- Settings ---

// The highlight, keyword and string colours are the theme's while null.
const DEFAULTS = {theme: 'system', fontSize: 14, font: 'mono', wrap: true, numbers: true, tabSize: 4, spelling: false,
                  highlights: [], highlightColor: null, keywordColor: null, stringColor: null};
// The highlighted names are bounded so the stored settings stay well inside
// the application's 8 KiB: at most 3 bytes a character, 1,000 characters in all.
const NAMES_MAX = 50;
const NAME_LENGTH = 64;
const NAMES_LENGTH = 1000;
const NAME = /^[\p{L}\p{N}_$-]+$/u;
const COLOR = /^#[0-9a-f]{6}$/;
// The names of a highlights text: separated by spaces or commas, each a word, within the bounds.
const namesOf = (text) => {
    const out = [];
    let length = 0;
    for (const name of String(text).split(/[\s,]+/)) {
        if (!name || name.length > NAME_LENGTH || !NAME.test(name) || out.includes(name)) continue;
        if (out.length === NAMES_MAX || length + name.length > NAMES_LENGTH) break;
        out.push(name);
        length += name.length;
    }
    return out;
};
let settings = {...DEFAULTS};
let dark = !!config.dark;

const applyTheme = () => {
    const theme = settings.theme === 'system' ? (dark ? 'midnight' : 'daylight') : settings.theme;
    document.documentElement.dataset.theme = theme;
    // A colour field the user left to the theme shows the theme's colour.
    for (const field of settingsPanel.querySelectorAll('input[type=color][data-shown]'))
        if (!settings[field.dataset.setting]) field.value = themeColor(field.dataset.shown);
};

const applySettings = () => {
    applyTheme();
    document.documentElement.style.setProperty('--editor-font-size', settings.fontSize + 'px');
    document.documentElement.dataset.font = settings.font;
    const colors = {'--highlight': settings.highlightColor, '--keyword': settings.keywordColor,
                    '--string-color': settings.stringColor};
    for (const [name, value] of Object.entries(colors)) {
        if (value) document.documentElement.style.setProperty(name, value);
        else document.documentElement.style.removeProperty(name);
    }
    if (active) view.dispatch({effects: settingsEffects()});
};

const takeSettings = (value) => {
    settings = {...DEFAULTS};
    if (value && typeof value === 'object' && !Array.isArray(value)) {
        if (['system', 'daylight', 'midnight', 'sepia', 'forest'].includes(value.theme)) settings.theme = value.theme;
        if (Number.isFinite(value.fontSize)) settings.fontSize = Math.min(40, Math.max(8, Math.round(value.fontSize)));
        if (['mono', 'sans', 'serif'].includes(value.font)) settings.font = value.font;
        if (typeof value.wrap === 'boolean') settings.wrap = value.wrap;
        if (typeof value.numbers === 'boolean') settings.numbers = value.numbers;
        if ([2, 4, 8].includes(value.tabSize)) settings.tabSize = value.tabSize;
        if (typeof value.spelling === 'boolean') settings.spelling = value.spelling;
        if (Array.isArray(value.highlights)) settings.highlights = namesOf(value.highlights.join(' '));
        for (const key of ['highlightColor', 'keywordColor', 'stringColor'])
            if (typeof value[key] === 'string' && COLOR.test(value[key])) settings[key] = value[key];
    }
    applySettings();
    buildSettings();
};

const storeSettings = () => {
    applySettings();
    channel.request('settings', settings).catch(() => notice('save_error'));
};

// --- Languages ---

// Each language: its label key, the engine's language and the file extensions it takes.
const LANGUAGES = [
    ['plain', null, []],
    ['markdown', 'markdown', ['md', 'markdown', 'mdown']],
    ['rust', 'rust', ['rs']],
    ['javascript', 'javascript', ['js', 'mjs', 'cjs']],
    ['typescript', 'typescript', ['ts', 'tsx']],
    ['html', 'html', ['html', 'htm']],
    ['css', 'css', ['css']],
    ['python', 'python', ['py']],
    ['json', 'json', ['json']],
    ['sql', 'sql', ['sql']],
    ['yaml', 'yaml', ['yaml', 'yml']],
    ['xml', 'xml', ['xml', 'svg']],
    ['go_lang', 'go', ['go']],
    ['java', 'java', ['java']],
    ['cpp', 'cpp', ['cpp', 'cc', 'cxx', 'hpp', 'h', 'c']],
];
const languageOf = (name) => {
    const dot = name.lastIndexOf('.');
    const ext = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
    const found = LANGUAGES.find(([, , exts]) => exts.includes(ext));
    return found ? found[0] : 'plain';
};
const made = new Map();
const syntaxOf = (language) => {
    const name = (LANGUAGES.find(([k]) => k === language) || LANGUAGES[0])[1];
    if (!name || !CM.languages[name]) return [];
    if (!made.has(name)) made.set(name, CM.languages[name]());
    return made.get(name);
};

// --- Documents ---

// A document: {key, id (the application's, or null), name, state, clean, language, eol, bom, plain, words, marks}. `state` is the engine's state while the document is not the one shown; `clean` is the text as
// last saved (null when it never was). `eol` is the ending new lines get; a document read with mixed endings
// keeps each line break that differs from `eol` in its state's `endingsField`.
const docs = [];
let active = null;
let nextKey = 1;
let untitled = 0;
const closed = []; // reopenable tabs, newest last
let recent = [];

const stateOf = (d) => (d === active ? view.state : d.state);
const textLength = (d) => stateOf(d).doc.length;

// The menus send these as commands; the text leaves them alone so nothing runs twice.
const MENU_KEYS = ['Mod-n', 'Mod-o', 'Mod-s', 'Mod-Shift-s', 'Mod-w', 'Mod-Shift-t', 'Mod-z', 'Mod-Shift-z',
                   'Mod-f', 'Mod-l', 'Mod-Shift-b', 'Mod-,'];
const menuKey = new Set(MENU_KEYS.map((k) => k.toLowerCase()));
const leftToMenus = (bindings) => bindings.filter((b) => !b.key || !menuKey.has(b.key.toLowerCase()));

// --- Editing commands: each key, its name for assistive technology and its symbols ---

// Markdown marks around each selection, or taken off one already inside them;
// an empty selection gets the marks with the cursor between them. One undo step.
// Outside Markdown these keys do nothing, and are taken: the engine would
// otherwise style the editable text itself.
const wrapWith = (open, close = open) => (v) => {
    if (!active || active.language !== 'markdown') return true;
    const state = v.state;
    const spec = state.changeByRange((r) => {
        if (state.sliceDoc(r.from - open.length, r.from) === open && state.sliceDoc(r.to, r.to + close.length) === close)
            return {changes: [{from: r.from - open.length, to: r.from}, {from: r.to, to: r.to + close.length}],
                    range: EditorSelection.range(r.anchor - open.length, r.head - open.length)};
        return {changes: [{from: r.from, insert: open}, {from: r.to, insert: close}],
                range: EditorSelection.range(r.anchor + open.length, r.head + open.length)};
    });
    v.dispatch(state.update(spec, {userEvent: 'input.format', scrollIntoView: true}));
    return true;
};
// A link: the selected text between the brackets, the cursor where its address goes.
const insertLink = (v) => {
    if (!active || active.language !== 'markdown') return true;
    const state = v.state;
    const spec = state.changeByRange((r) => ({
        changes: [{from: r.from, insert: '['}, {from: r.to, insert: r.empty ? ']()' : ']('}, ...(r.empty ? [] : [{from: r.to, insert: ')'}])],
        range: EditorSelection.cursor(r.empty ? r.from + 1 : r.to + 3),
    }));
    v.dispatch(state.update(spec, {userEvent: 'input.format', scrollIntoView: true}));
    return true;
};
// Each selected line becomes a heading, or a plain line again when it is one.
const toggleHeading = (v) => {
    if (!active || active.language !== 'markdown') return true;
    const state = v.state;
    const changes = [];
    let last = -1;
    for (const r of state.selection.ranges) {
        for (let pos = r.from; pos <= r.to;) {
            const line = state.doc.lineAt(pos);
            if (line.number > last) {
                last = line.number;
                const h = HEADING.exec(line.text.slice(0, HEAD));
                changes.push(h ? {from: line.from, to: line.from + h[0].length} : {from: line.from, insert: '# '});
            }
            pos = line.to + 1;
        }
    }
    v.dispatch({changes, userEvent: 'input.format', scrollIntoView: true});
    return true;
};
// A command on the lines of a large selection (Select all in a long document)
// changes every line: the engine takes that many changes one by one for
// seconds, so the lines are made anew and replace the block in one change, one
// undo step still. Not where a line keeps a break of its own, which the
// replacement would lose.
const MANY_LINES = 20000;
const selectedBlock = (state) => {
    if (state.selection.ranges.length !== 1) return null;
    const r = state.selection.main;
    const first = state.doc.lineAt(r.from);
    let last = state.doc.lineAt(r.to);
    if (!r.empty && r.to === last.from && last.number > first.number) last = state.doc.line(last.number - 1);
    if (last.number - first.number + 1 < MANY_LINES) return null;
    if (state.field(endingsField).size && rangesIn(state.field(endingsField), first.from, last.to)) return null;
    return {first, last, anchor: r.anchor, head: r.head};
};
const rangesIn = (set, from, to) => {
    let any = false;
    set.between(from, to, () => { any = true; return false; });
    return any;
};
// Replaces the block's lines with `lines` (texts), the selection spanning the new block as it spanned the old.
const replaceLines = (v, block, lines, userEvent) => {
    const text = CM.Text.of(lines);
    const {first, last} = block;
    const end = first.from + text.length;
    const place = (pos) => (pos <= first.from ? pos : pos >= last.to ? pos - last.to + end : Math.min(pos, end));
    v.dispatch({changes: {from: first.from, to: last.to, insert: text},
                selection: EditorSelection.single(place(block.anchor), place(block.head)),
                userEvent, scrollIntoView: true});
    return true;
};
const blockLines = (state, block) => {
    const out = [];
    for (const it = state.doc.iterLines(block.first.number, block.last.number + 1); !it.next().done;) out.push(it.value);
    return out;
};
const leading = (text) => /^[ \t]*/.exec(text)[0];
const columns = (space, tabSize) => {
    let n = 0;
    for (const c of space) n = c === '\t' ? n + tabSize - (n % tabSize) : n + 1;
    return n;
};
// Indent and outdent by the indent unit, as the engine's own commands do.
const indent = (v) => {
    const block = selectedBlock(v.state);
    if (!block) return CM.indentMore(v);
    const unit = v.state.facet(CM.indentUnit);
    return replaceLines(v, block, blockLines(v.state, block).map((l) => unit + l), 'input.indent');
};
const outdent = (v) => {
    const block = selectedBlock(v.state);
    if (!block) return CM.indentLess(v);
    const unit = v.state.facet(CM.indentUnit).length;
    const tabSize = v.state.tabSize;
    return replaceLines(v, block, blockLines(v.state, block).map((l) => {
        const space = leading(l);
        return space ? ' '.repeat(Math.max(0, columns(space, tabSize) - unit)) + l.slice(space.length) : l;
    }), 'input.dedent');
};
// Line comments on or off for every selected line, as the engine's own command does: on at the
// lines' least indent unless every line with text has one already, then off.
const toggleComment = (v) => {
    const block = selectedBlock(v.state);
    const tokens = block && v.state.languageDataAt('commentTokens', block.first.from)[0];
    if (!block || !tokens || !tokens.line) return CM.toggleComment(v);
    const token = tokens.line;
    const lines = blockLines(v.state, block);
    let least = Infinity;
    let all = true;
    for (const l of lines) {
        const space = leading(l).length;
        if (space === l.length) continue;
        least = Math.min(least, space);
        if (!l.startsWith(token, space)) all = false;
    }
    if (least === Infinity) return true;
    const out = all
        ? lines.map((l) => {
            const at = leading(l).length;
            if (!l.startsWith(token, at)) return l;
            const end = at + token.length;
            return l.slice(0, at) + l.slice(l[end] === ' ' ? end + 1 : end);
        })
        : lines.map((l) => (leading(l).length === l.length ? l : l.slice(0, least) + token + ' ' + l.slice(least)));
    return replaceLines(v, block, out, all ? 'uncomment' : 'comment');
};
// Tab indents a selection and types a tab at a cursor; Shift+Tab outdents.
const tab = (v) => (v.state.selection.ranges.some((r) => !r.empty) ? indent(v) : CM.insertTab(v));

const addCursor = (v) => CM.addCursorBelow(v);
const singleCursor = (v) => CM.simplifySelection(v);

// key: the engine's key name; keys: the same for assistive technology; shown: its symbols.
const EDITING = [
    {name: 'add_cursor', key: 'Mod-Alt-ArrowDown', keys: 'Control+Alt+ArrowDown', shown: '\u2303\u2325\u2193', run: addCursor},
    {name: 'single_cursor', key: null, keys: 'Escape', shown: '\u238b', run: singleCursor},
    {name: 'duplicate_line', key: 'Mod-d', keys: 'Control+D', shown: '\u2303D', run: (v) => CM.copyLineDown(v)},
    {name: 'toggle_comment', key: 'Mod-/', keys: 'Control+/', shown: '\u2303/', run: toggleComment},
    {name: 'select_all', key: 'Mod-a', keys: 'Control+A', shown: '\u2303A', run: (v) => CM.selectAll(v)},
    {name: 'indent', key: 'Mod-]', keys: 'Control+]', shown: '\u2303]', run: indent},
    {name: 'outdent', key: 'Mod-[', keys: 'Control+[', shown: '\u2303[', run: outdent},
];
const FORMATTING = [
    {name: 'bold', key: 'Mod-b', keys: 'Control+B', shown: '\u2303B', run: wrapWith('**')},
    {name: 'italic', key: 'Mod-i', keys: 'Control+I', shown: '\u2303I', run: wrapWith('*')},
    {name: 'link', key: 'Mod-k', keys: 'Control+K', shown: '\u2303K', run: insertLink},
    {name: 'heading', key: 'Mod-Shift-h', keys: 'Control+Shift+H', shown: '\u2303\u21e7H', run: toggleHeading},
    {name: 'code', key: 'Mod-e', keys: 'Control+E', shown: '\u2303E', run: wrapWith('`')},
];
const editCommand = (name) => [...EDITING, ...FORMATTING].find((c) => c.name === name);

// Typing never puts a control character into the text (a key the page did not
// take, such as Escape, can arrive as one); tabs and line breaks are typed on purpose.
const CONTROL = /[\x00-\x08\x0b-\x1f\x7f]/;
const CONTROLS = new RegExp(CONTROL.source, 'g');
const withoutControls = EditorState.transactionFilter.of((tr) => {
    if (!tr.docChanged || !tr.isUserEvent('input.type')) return tr;
    let any = false;
    tr.changes.iterChanges((fromA, toA, fromB, toB, inserted) => { any = any || CONTROL.test(inserted.toString()); });
    if (!any) return tr;
    const changes = [];
    tr.changes.iterChanges((from, to, fromB, toB, inserted) => {
        const insert = inserted.toString().replace(CONTROLS, '');
        if (insert || from !== to) changes.push({from, to, insert});
    });
    if (!changes.length) return {};
    const set = tr.startState.changes(changes);
    return {changes: set, selection: tr.startState.selection.map(set, 1), scrollIntoView: true, userEvent: 'input.type'};
});

// The caret blinks as a GTK text field's does, and after a while with no input
// it stands still: each blink repaints the view. While it blinks it is the
// page's own caret, which blinks for as long as it is placed; standing still,
// the engine's drawn caret shows instead, the page's is taken out of the
// selection, and the first key puts it back before the key is taken.
let blinkTimer = null;
const stand = () => {
    if (!view.hasFocus) return;
    view.dom.classList.add('still');
    document.getSelection().removeAllRanges();
};
const blinkAwhile = () => {
    clearTimeout(blinkTimer);
    view.dom.classList.remove('still');
    blinkTimer = setTimeout(stand, BLINK_TIMEOUT);
};
const wake = () => {
    if (view.dom.classList.contains('still')) view.dispatch({selection: view.state.selection});
    blinkAwhile();
    return false;
};

// --- Search marks: every match in view, and the current one ---

let searchQuery = null; // a RegExp, or null
let currentMatch = null; // {from, to}
const searchChanged = StateEffect.define();
const matchMark = Decoration.mark({class: 'cm-search-match'});
const currentMarkDeco = Decoration.mark({class: 'cm-search-current'});
const matchesIn = (state, from, to, each) => {
    if (!searchQuery) return;
    const c = new RegExpCursor(state.doc, searchQuery.source, {ignoreCase: searchQuery.flags.includes('i')}, from, to);
    for (let n = 0; n < MATCH_LIMIT && !c.next().done;) {
        if (c.value.to > c.value.from) {
            n++;
            if (each(c.value.from, c.value.to) === false) return;
        }
    }
};
const searchMarks = ViewPlugin.fromClass(class {
    constructor(v) { this.decorations = this.build(v); }
    update(u) {
        if (u.docChanged || u.viewportChanged || u.transactions.some((tr) => tr.effects.some((e) => e.is(searchChanged))))
            this.decorations = this.build(u.view);
    }
    build(v) {
        const b = new RangeSetBuilder();
        if (!searchQuery) return b.finish();
        const current = currentMatch;
        for (const {from, to} of v.visibleRanges) {
            matchesIn(v.state, from, to, (f, t) => {
                if (current && f === current.from && t === current.to) b.add(f, t, currentMarkDeco);
                b.add(f, t, matchMark);
            });
        }
        return b.finish();
    }
}, {decorations: (p) => p.decorations});

// --- The user's highlighted names, as whole words, in the text in view ---

const highlightMark = Decoration.mark({class: 'cm-highlight'});
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\-]/g, '\\$&');
const highlightsOf = () => {
    if (!settings.highlights.length) return [];
    const names = [...settings.highlights].sort((a, b) => b.length - a.length).map(escaped).join('|');
    const decorator = new MatchDecorator({
        regexp: new RegExp('(?<![\\p{L}\\p{N}_$])(?:' + names + ')(?![\\p{L}\\p{N}_$])', 'gu'),
        decoration: highlightMark,
    });
    return ViewPlugin.define((v) => ({
        decorations: decorator.createDeco(v),
        update(u) { this.decorations = decorator.updateDeco(u, this.decorations); },
    }), {decorations: (p) => p.decorations});
};

// --- Per document: endings, words and outline, kept up to date through each change ---

const SEPARATOR = {lf: '\n', crlf: '\r\n', cr: '\r'};
const ENDING = {'\n': 'lf', '\r\n': 'crlf', '\r': 'cr'};

// A line break other than the document's usual one. The engine keeps one
// break between lines; the mark sits just before it and goes with it.
class Ending extends RangeValue {
    constructor(text) { super(); this.text = text; }
    eq(other) { return other.text === this.text; }
}
Ending.prototype.point = true;
Ending.prototype.startSide = 1;
Ending.prototype.endSide = 1;
Ending.prototype.mapMode = MapMode.TrackAfter;
const ENDINGS = {'\r\n': new Ending('\r\n'), '\r': new Ending('\r'), '\n': new Ending('\n')};
// Undoing a change gives back the endings of the breaks it took out.
const restoreEndings = StateEffect.define({
    map: (list, changes) => list.map(({at, text}) => ({at: changes.mapPos(at, 1), text})),
});
// The document's line ending and byte-order mark, {eol, bom}: changed as an
// edit is, so undo gives them back. Choosing a line ending writes it at every
// break (`unifyEndings`); undo gives back the breaks that differed.
const setFormat = StateEffect.define();
const unifyEndings = StateEffect.define();
const formatField = StateField.define({
    create: () => ({eol: 'lf', bom: false}),
    update: (format, tr) => {
        for (const e of tr.effects) if (e.is(setFormat)) format = e.value;
        return format;
    },
});
const endingsField = StateField.define({
    create: () => RangeSet.empty,
    update: (set, tr) => {
        if (tr.docChanged) set = set.map(tr.changes);
        for (const e of tr.effects) {
            if (e.is(unifyEndings)) set = RangeSet.empty;
            else if (e.is(restoreEndings))
                set = set.update({add: e.value.map(({at, text}) => ENDINGS[text].range(at)), sort: true});
        }
        return set;
    },
});
const keepEndings = CM.invertedEffects.of((tr) => {
    const set = tr.startState.field(endingsField, false);
    if (!set) return [];
    const undo = [];
    if (tr.effects.some((e) => e.is(setFormat))) undo.push(setFormat.of(tr.startState.field(formatField)));
    const lost = [];
    if (tr.effects.some((e) => e.is(unifyEndings))) {
        for (const c = set.iter(); c.value; c.next()) lost.push({at: c.from, text: c.value.text});
    } else if (tr.docChanged && set.size) {
        tr.changes.iterChangedRanges((fromA, toA) => set.between(fromA, toA, (at, to, ending) => {
            if (at < toA) lost.push({at, text: ending.text});
        }));
    } else if (!tr.docChanged && tr.effects.some((e) => e.is(restoreEndings))) {
        // The undo of a choice of line ending: its redo makes them one again.
        undo.push(unifyEndings.of(null));
    }
    if (lost.length) undo.push(restoreEndings.of(lost));
    return undo;
});

// A Markdown line that matters to the outline: a code fence, or a heading of its level.
class Mark extends RangeValue {
    constructor(level) { super(); this.level = level; }
    eq(other) { return other.level === this.level; }
}
Mark.prototype.point = true;
const FENCE = new Mark(0);
const HEADINGS = [1, 2, 3, 4, 5, 6].map((n) => new Mark(n));
const HEAD = 1024; // how much of a line's start tells what it is
const HEADING = /^(#{1,6})\s+/;
const markOf = (start) => {
    if (/^\s*(```|~~~)/.test(start)) return FENCE;
    const h = HEADING.exec(start);
    return h ? HEADINGS[h[1].length - 1] : null;
};

const isSpace = (c) => c === 32 || (c >= 9 && c <= 13) || c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
// The words that start in [from, to) of a text, line breaks counting as space.
const wordStarts = (doc, from, to) => {
    to = Math.min(to, doc.length);
    if (to <= from) return 0;
    const at = Math.max(0, from - 1);
    const text = doc.sliceString(at, to);
    let n = 0;
    let space = from === 0 || isSpace(text.charCodeAt(0));
    for (let i = from - at; i < text.length; i++) {
        const s = isSpace(text.charCodeAt(i));
        if (!s && space) n++;
        space = s;
    }
    return n;
};

// The marks of the lines from `from` to `to`, in order.
const marksOf = (doc, from, to, add) => {
    for (let pos = from; pos <= to;) {
        const line = doc.lineAt(pos);
        const mark = markOf(doc.sliceString(line.from, Math.min(line.to, line.from + HEAD)));
        if (mark) add(line.from, mark);
        pos = line.to + 1;
    }
};

// Words and marks of the whole text, line by line: at once for a short
// document; a larger one is read in slices between frames, so it shows and
// takes keys first. It reads the text as it was when reading began, and the
// changes made meanwhile are taken in at the end.
const READ_SLICE_MS = 8;
const MANY_CHANGES = 2000;
const LARGE_CHANGE = 1 << 20;
const wordsIn = (text) => {
    let n = 0;
    let space = true;
    for (let i = 0; i < text.length; i++) {
        const s = isSpace(text.charCodeAt(i));
        if (!s && space) n++;
        space = s;
    }
    return n;
};
const readSlice = (d, budget) => {
    const r = d.reading;
    if (!docs.includes(d) || !r) return;
    r.timer = null;
    const until = performance.now() + budget;
    let n = 0;
    for (let line = r.lines.next(); !line.done; line = r.lines.next()) {
        const text = line.value;
        r.words += wordsIn(text);
        const mark = markOf(text.length > HEAD ? text.slice(0, HEAD) : text);
        if (mark) r.marks.add(r.pos, r.pos, mark);
        r.pos += text.length + 1;
        if ((++n & 511) === 0 && performance.now() > until) {
            r.timer = setTimeout(() => readSlice(d, READ_SLICE_MS), 0);
            return;
        }
    }
    d.reading = null;
    d.words = r.words;
    d.marks = r.marks.finish();
    if (r.changes) follow(d, {startState: {doc: r.doc}, state: {doc: stateOf(d).doc}, changes: r.changes});
    if (d === active && r.sliced) render();
};
const readSoon = (d) => {
    stopReading(d);
    const doc = stateOf(d).doc;
    d.words = d.marks = null;
    d.reading = {doc, lines: doc.iterLines(), pos: 0, words: 0, marks: new RangeSetBuilder(), changes: null,
                 timer: null, sliced: doc.lines > READ_AT_ONCE};
    if (!d.reading.sliced) readSlice(d, Infinity);
    else d.reading.timer = setTimeout(() => requestAnimationFrame(() => setTimeout(() => readSlice(d, READ_SLICE_MS), 0)), 0);
};
const stopReading = (d) => {
    if (d.reading) clearTimeout(d.reading.timer);
    d.reading = null;
};

// Takes a change of the shown document into its words and marks: only the
// changed ranges are read again.
const follow = (d, u) => {
    if (d.reading) {
        d.reading.changes = d.reading.changes ? d.reading.changes.compose(u.changes) : u.changes;
        return;
    }
    if (d.words === null) return;
    // A change at very many places, such as an indent of every line, is read
    // again in slices rather than range by range under the key.
    let ranges = 0;
    let size = 0;
    u.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
        ranges++;
        size += toA - fromA + toB - fromB;
    });
    if (ranges > MANY_CHANGES || size > LARGE_CHANGE) {
        readSoon(d);
        return;
    }
    const before = u.startState.doc;
    const after = u.state.doc;
    d.marks = d.marks.map(u.changes);
    u.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
        d.words += wordStarts(after, fromB, toB + 1) - wordStarts(before, fromA, toA + 1);
        const from = after.lineAt(fromB).from;
        const to = after.lineAt(toB).from;
        const add = [];
        marksOf(after, from, toB, (at, mark) => add.push(mark.range(at)));
        d.marks = d.marks.update({filterFrom: from, filterTo: to, filter: (f) => f < from || f > to, add});
    });
};

// The outline's headings, skipping those inside code fences.
const outlineOf = (d) => {
    if (d.language !== 'markdown' || d.marks === null) return [];
    const doc = stateOf(d).doc;
    const out = [];
    let fence = false;
    for (const c = d.marks.iter(); c.value; c.next()) {
        if (c.value === FENCE) fence = !fence;
        else if (!fence) {
            const line = doc.lineAt(c.from);
            const start = doc.sliceString(line.from, Math.min(line.to, line.from + HEAD));
            out.push({level: c.value.level, title: start.slice(HEADING.exec(start)[0].length), at: line.from});
        }
    }
    return out;
};

// What a document was when last saved or read: its text, format and how many
// of its breaks differ (only a choice of line ending, undone or not, changes
// that without an edit).
const cleanOf = (state) => ({doc: state.doc, format: state.field(formatField),
                             endings: state.field(endingsField).size});
// Remembered per state: after an undo of a large change, comparing the texts reads them whole.
const isDirty = (d) => {
    if (d.clean === null) return true;
    const state = stateOf(d);
    if (d.dirtyOf && d.dirtyOf.state === state && d.dirtyOf.clean === d.clean) return d.dirtyOf.dirty;
    const dirty = state.field(formatField) !== d.clean.format || state.field(endingsField).size !== d.clean.endings ||
        !state.doc.eq(d.clean.doc);
    d.dirtyOf = {state, clean: d.clean, dirty};
    return dirty;
};
const formatOf = (d) => stateOf(d).field(formatField);
const anyDirty = () => docs.some(isDirty);
const isEmpty = (d) => textLength(d) === 0;

const occurrences = (text, what) => {
    let n = 0;
    for (let at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.length)) n++;
    return n;
};
// Whether a text's line breaks are of more than one kind (counted, so a large
// file of one kind makes no list).
const isMixed = (text) => {
    const cr = occurrences(text, '\r');
    if (cr === 0) return false;
    const crlf = occurrences(text, '\r\n');
    const lf = occurrences(text, '\n') - crlf;
    return [crlf, cr - crlf, lf].filter((n) => n > 0).length > 1;
};
const eolOf = (text) => {
    const first = /\r\n|\r|\n/.exec(text);
    return first ? ENDING[first[0]] : 'lf';
};
const hasLongLine = (text) => {
    const sep = text.includes('\n') ? '\n' : '\r';
    let from = 0;
    for (let at = text.indexOf(sep); at >= 0; from = at + 1, at = text.indexOf(sep, from))
        if (at - from > LONG_LINE) return true;
    return text.length - from > LONG_LINE;
};
// The breaks of a mixed text that differ from its usual one, at their places in the engine's text.
const endingsOf = (text, eol) => {
    const b = new RangeSetBuilder();
    const usual = SEPARATOR[eol];
    const breaks = /\r\n|\r|\n/g;
    let shift = 0;
    for (let m; (m = breaks.exec(text));) {
        if (m[0] !== usual) b.add(m.index - shift, m.index - shift, ENDINGS[m[0]]);
        shift += m[0].length - 1;
    }
    return b.finish();
};

const textOf = (d) => {
    const doc = stateOf(d).doc;
    const eol = SEPARATOR[formatOf(d).eol];
    const endings = stateOf(d).field(endingsField);
    if (!endings.size) return doc.sliceString(0, doc.length, eol);
    const parts = [];
    let from = 0;
    for (const c = endings.iter(); c.value; c.next()) {
        parts.push(doc.sliceString(from, c.from, eol), c.value.text);
        from = c.from + 1;
    }
    parts.push(doc.sliceString(from, doc.length, eol));
    return parts.join('');
};
// The text as it is written, with its byte-order mark.
const fileTextOf = (d) => (formatOf(d).bom ? BOM : '') + textOf(d);
const bytesOf = (d) => encoder.encode(fileTextOf(d));

// --- The text surface: one view, each document's state swapped into it ---

const numbersC = new Compartment();
const wrapC = new Compartment();
const tabsC = new Compartment();
const spellC = new Compartment();
const highlightC = new Compartment();
const syntaxC = new Compartment();
const commentC = new Compartment();
const numbersOf = () => (settings.numbers ? [CM.lineNumbers(), CM.highlightActiveLineGutter()] : []);
const wrapOf = () => (settings.wrap ? EditorView.lineWrapping : []);
const tabsOf = () => [EditorState.tabSize.of(settings.tabSize), CM.indentUnit.of(' '.repeat(settings.tabSize))];
const spellOf = () => EditorView.contentAttributes.of({spellcheck: settings.spelling ? 'true' : 'false'});
// The highlights' decorator is made again only when the names change.
let highlightsMade = null;
let highlightsExt = [];
const highlightsNow = () => {
    const key = settings.highlights.join(' ');
    if (key !== highlightsMade) {
        highlightsMade = key;
        highlightsExt = highlightsOf();
    }
    return highlightsExt;
};
const settingsEffects = () => [numbersC.reconfigure(numbersOf()), wrapC.reconfigure(wrapOf()),
                               tabsC.reconfigure(tabsOf()), spellC.reconfigure(spellOf()),
                               highlightC.reconfigure(highlightsNow())];
const syntaxFor = (d) => (d.plain ? [] : syntaxOf(d.language));
// A document shown without colours has no parser to say how its language
// comments, so toggling a comment reads it from here.
const COMMENTS = {
    rust: {line: '//'}, javascript: {line: '//'}, typescript: {line: '//'}, go_lang: {line: '//'}, java: {line: '//'},
    cpp: {line: '//'}, css: {block: {open: '/*', close: '*/'}}, python: {line: '#'}, yaml: {line: '#'}, sql: {line: '--'},
    html: {block: {open: '<!--', close: '-->'}}, xml: {block: {open: '<!--', close: '-->'}},
    markdown: {block: {open: '<!--', close: '-->'}},
};
const commentsFor = (d) => (d.plain && COMMENTS[d.language]
    ? EditorState.languageData.of(() => [{commentTokens: COMMENTS[d.language]}]) : []);

// Escape goes back to one cursor, else leaves focus mode, else closes the bars.
const escape = (v) => {
    if (v.state.selection.ranges.length > 1) return CM.simplifySelection(v);
    if (focusMode) setFocusMode(false);
    else closeBars();
    return true;
};
const ownKeys = Prec.high(keymap.of([
    ...[...EDITING, ...FORMATTING].filter((c) => c.key).map((c) => ({key: c.key, run: c.run})),
    {key: 'Tab', run: tab},
    {key: 'Shift-Tab', run: outdent},
    {key: 'Escape', run: escape},
]));

const onUpdate = EditorView.updateListener.of((u) => {
    if (u.docChanged && active) {
        follow(active, u);
        // The title and the tab say "modified" at the first key; the rest waits for a pause.
        renderTabs();
        sendTitle();
        clearTimeout(renderTimer);
        renderTimer = setTimeout(render, 150);
        scheduleRecovery();
    }
    // A chosen line ending or mark (or its undo) changes no text but what the tab, title and status say.
    const formatChanged = u.startState.field(formatField) !== u.state.field(formatField);
    if (!u.docChanged && formatChanged && active) {
        renderTabs();
        sendTitle();
        scheduleRecovery();
    }
    if (u.selectionSet || u.docChanged || formatChanged) {
        blinkAwhile();
        renderStatus();
    }
    if (u.focusChanged) {
        if (u.view.hasFocus) blinkAwhile();
        else {
            clearTimeout(blinkTimer);
            u.view.dom.classList.remove('still');
        }
    }
});

const shared = [
    CM.history(), CM.drawSelection({cursorBlinkRate: BLINK_TIME}), CM.dropCursor(), CM.highlightSpecialChars(),
    CM.highlightActiveLine(), CM.bracketMatching(), CM.closeBrackets(), CM.indentOnInput(),
    CM.syntaxHighlighting(CM.classHighlighter), EditorState.allowMultipleSelections.of(true), withoutControls,
    ownKeys, keymap.of(leftToMenus([...CM.closeBracketsKeymap, ...CM.defaultKeymap, ...CM.historyKeymap])),
    keepEndings, searchMarks, onUpdate, EditorView.domEventHandlers({keydown: wake, compositionstart: wake}),
    EditorView.contentAttributes.of({'aria-label': t('editor')}),
];
const extensionsFor = (d, format, endings) => [
    numbersC.of(numbersOf()), wrapC.of(wrapOf()), tabsC.of(tabsOf()), spellC.of(spellOf()),
    highlightC.of(highlightsNow()), syntaxC.of(syntaxFor(d)), commentC.of(commentsFor(d)),
    formatField.init(() => format), endings ? endingsField.init(() => endings) : endingsField, shared];

let renderTimer = null;
const view = new EditorView({parent: surface});

// The toolkit's Edit > Select All runs the page's select-all, which starts a
// selection on the drawn lines (the editor makes its own selections, so
// nothing else does): the editor takes it as selecting the whole document.
let pressed = false;
view.contentDOM.addEventListener('pointerdown', () => { pressed = true; });
window.addEventListener('pointerup', () => { pressed = false; }, true);
view.contentDOM.addEventListener('selectstart', (e) => {
    if (pressed) return;
    e.preventDefault();
    CM.selectAll(view);
});

// A state of the text as read, with what the document learns from it: its
// byte-order mark, its line ending, and whether it shows without colours.
const stateFrom = (d, text) => {
    const bom = text.startsWith(BOM);
    if (bom) text = text.slice(1);
    const format = {eol: eolOf(text), bom};
    d.plain = text.length > PLAIN_ABOVE || hasLongLine(text);
    return EditorState.create({doc: text, extensions: extensionsFor(d, format,
                                                                   isMixed(text) ? endingsOf(text, format.eol) : null)});
};

const makeDoc = (name, text, id, dirty) => {
    const d = {key: nextKey++, id, name, location: null, language: languageOf(name), words: null, marks: null,
               reading: null};
    d.state = stateFrom(d, text);
    d.clean = dirty ? null : cleanOf(d.state);
    docs.push(d);
    readSoon(d);
    return d;
};

const activate = (d) => {
    if (!d) return;
    if (active && active !== d && docs.includes(active)) active.state = view.state;
    if (active !== d) {
        active = d;
        view.setState(d.state);
        d.state = null;
        // Settings changed while it was away reach it now.
        view.dispatch({effects: settingsEffects()});
        if (searchQuery) view.dispatch({effects: searchChanged.of(null)});
    }
    view.focus();
    render();
};

const newDocument = (text = '', name = null) => {
    untitled += 1;
    const d = makeDoc(name || (untitled === 1 ? t('untitled') : t('untitled') + ' ' + untitled), text, null, false);
    activate(d);
    return d;
};

const forget = (id) => {
    if (id != null) channel.request('forget', id).catch(() => {});
};

const closeDocument = async (d) => {
    if (!d) return;
    if (isDirty(d)) {
        const choice = await ask(t('confirm_close'), [d.name], ['save', 'discard', 'cancel']);
        if (choice === 'cancel') return;
        if (choice === 'save' && !(await save(d, false))) return;
    }
    const index = docs.indexOf(d);
    if (index < 0) return;
    putAway(d);
    if (active === d) {
        active = null;
        if (docs.length) activate(docs[Math.min(index, docs.length - 1)]);
        else newDocument();
    }
    render();
    scheduleRecovery();
};

// A closed tab keeps its file for reopening; the oldest one lets it go.
const putAway = (d) => {
    closed.push({id: d.id, name: d.name, text: fileTextOf(d), dirty: isDirty(d), location: d.location});
    if (d === active) d.state = view.state;
    docs.splice(docs.indexOf(d), 1);
    stopReading(d);
    while (closed.length > 10) forget(closed.shift().id);
};

// One prompt names every unsaved document; then all close, and a new empty one takes their place.
const closeAll = async () => {
    const dirty = docs.filter(isDirty);
    if (dirty.length) {
        const choice = await ask(t('confirm_close'), dirty.map((d) => d.name), ['save', 'discard', 'cancel']);
        if (choice === 'cancel') return;
        if (choice === 'save' && !(await saveAll())) return;
    }
    for (const d of [...docs]) putAway(d);
    active = null;
    newDocument();
    scheduleRecovery();
};

// "notes.md" becomes "notes copy.md"; a name without an extension takes the word at its end.
const copyName = (name) => {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) + ' ' + t('copy_name') + name.slice(dot) : name + ' ' + t('copy_name');
};
// A new unsaved document with the same text, ending and mark, under the copy's name.
const duplicateDocument = (d) => {
    if (!d) return;
    const copy = makeDoc(copyName(d.name), fileTextOf(d), null, true);
    if (copy.language !== d.language) setLanguage(copy, d.language);
    activate(copy);
    scheduleRecovery();
};

const reopen = () => {
    const c = closed.pop();
    if (!c) return;
    const d = makeDoc(c.name, c.text, c.id, c.dirty);
    d.location = c.location;
    activate(d);
};

// --- Revert to saved: the file read again into the same tab ---

// The document being reverted, while the application reads its file again.
let reverting = null;

// A document's text from a file read anew: a fresh state, clean, under the id the application gave it.
const replaceText = (d, text, id) => {
    d.id = id;
    const state = stateFrom(d, text);
    d.clean = cleanOf(state);
    if (d === active) {
        view.setState(state);
        view.dispatch({effects: settingsEffects()});
    } else d.state = state;
    readSoon(d);
    activate(d);
    scheduleRecovery();
};

// Asks first when there are edits to lose; then the application forgets the
// document's id and opens its location again, as from the recent list.
const revert = async (d) => {
    if (!d || !docs.includes(d) || typeof d.location !== 'string' || reverting) return;
    if (isDirty(d) && (await ask(t('confirm_revert'), [d.name], ['restore', 'cancel'])) !== 'restore') return;
    const index = recent.indexOf(d.location);
    if (index < 0) {
        notice('open_error');
        return;
    }
    reverting = {doc: d, location: d.location};
    try {
        if (d.id != null) await channel.request('forget', d.id);
        d.id = null;
        await channel.request('recent', index, LONG);
    } catch (e) {
        notice('open_error');
    } finally {
        reverting = null;
    }
};

// --- Saving: one at a time ---

let saving = Promise.resolve();
const save = (d, copy) => {
    const run = saving.then(() => saveNow(d, copy));
    saving = run.catch(() => false);
    return run;
};

const saveNow = async (d, copy) => {
    const bytes = bytesOf(d);
    if (bytes.length > SAVE_LIMIT) {
        notice('save_limit');
        return false;
    }
    const saved = cleanOf(stateOf(d));
    try {
        await channel.sendBytes('save', bytes, LONG);
        const answer = await channel.request('save', {id: copy ? null : d.id, name: d.name, copy: !!copy}, LONG);
        if (answer === null) return false; // the panel was cancelled
        d.id = answer.id;
        if (typeof answer.name === 'string') {
            d.name = answer.name;
            const language = languageOf(d.name);
            if (language !== d.language) setLanguage(d, language);
        }
        if (Array.isArray(answer.recent)) recent = answer.recent;
        if (typeof recent[0] === 'string') d.location = recent[0];
        d.clean = saved;
        notice('saved');
        render();
        scheduleRecovery();
        return true;
    } catch (e) {
        if (e && e.message === 'Conflict') noticeWith('conflict', 'restore', () => revert(d));
        else notice('save_error');
        return false;
    }
};

const saveAll = async () => {
    for (const d of docs.filter(isDirty)) if (!(await save(d, false))) return false;
    return true;
};

// --- Recovery: the unsaved documents, a second after the last edit ---

let recoveryTimer = null;
const scheduleRecovery = () => {
    clearTimeout(recoveryTimer);
    recoveryTimer = setTimeout(sendRecovery, 1000);
};

// Unsaved work left out of the recovery is told once, until it all fits again.
let recoveryOver = false;
// The unsaved documents as the recovery text, within its limit: a document
// whose text alone passes it is left out before its text is read, and the
// largest of the rest go until the others fit. `left` tells whether any was left out.
const recoveryBytes = () => {
    const dirty = docs.filter(isDirty);
    const kept = dirty.filter((d) => textLength(d) <= RECOVERY_LIMIT)
        .map((d) => ({name: d.name, text: fileTextOf(d), language: d.language, location: d.location}));
    let left = kept.length < dirty.length;
    for (;;) {
        const bytes = kept.length ? encoder.encode(JSON.stringify({documents: kept})) : new Uint8Array(0);
        if (bytes.length <= RECOVERY_LIMIT) return {bytes, left};
        kept.splice(kept.reduce((big, k, i) => (k.text.length > kept[big].text.length ? i : big), 0), 1);
        left = true;
    }
};
const sendRecovery = () => {
    const {bytes, left} = recoveryBytes();
    if (left && !recoveryOver) notice('restore_error');
    recoveryOver = left;
    channel.sendBytes('recovery', bytes).catch(() => {});
};
// Before the window goes: the recovery as it stands, or with nothing when the
// user discarded the unsaved documents, sent and taken before the answer.
const lastRecovery = async (discarding) => {
    clearTimeout(recoveryTimer);
    const bytes = discarding ? new Uint8Array(0) : recoveryBytes().bytes;
    await channel.sendBytes('recovery', bytes).catch(() => {});
};

const restore = (bytes) => {
    let parsed;
    try {
        parsed = JSON.parse(decoder.decode(bytes));
    } catch (e) {
        notice('restore_error');
        return;
    }
    const list = parsed && Array.isArray(parsed.documents) ? parsed.documents : [];
    let last = null;
    for (const r of list) {
        if (!r || typeof r.name !== 'string' || typeof r.text !== 'string') continue;
        last = makeDoc(r.name, r.text, null, true);
        // Where it was last read or saved: shown on its tab, and offered again by Revert to saved.
        if (typeof r.location === 'string') last.location = r.location;
    }
    if (last) {
        // The untouched empty document of the start makes way for the restored ones.
        const blank = docs.find((d) => d.id == null && !isDirty(d) && isEmpty(d) && d !== last);
        if (blank) docs.splice(docs.indexOf(blank), 1);
        activate(last);
        notice('recovered');
    }
};

// --- Byte streams from the application, assembled per stream id ---

const streams = new Map();
const received = new Map(); // complete streams by name, until their call takes them

channel.onbytes = (method, bytes, info) => {
    let s = streams.get(info.stream);
    if (info.offset === 0 || !s) {
        s = {method, parts: [], length: 0};
        streams.set(info.stream, s);
    }
    if (info.offset !== s.length || s.method !== method) {
        streams.delete(info.stream);
        throw new Error('Invalid');
    }
    if (bytes.length) {
        s.parts.push(bytes);
        s.length += bytes.length;
    }
    if (!info.end) return null;
    streams.delete(info.stream);
    const all = new Uint8Array(s.length);
    let at = 0;
    for (const p of s.parts) {
        all.set(p, at);
        at += p.length;
    }
    if (method === 'recovery') restore(all);
    else received.set(method, all);
    return null;
};

// --- Calls from the application ---

channel.onrequest = async (method, value) => {
    switch (method) {
    case 'start':
        takeSettings(value);
        return null;
    case 'open': {
        const bytes = received.get('open' + value.id);
        received.delete('open' + value.id);
        if (!bytes) throw new Error('Invalid');
        let text;
        try {
            text = decoder.decode(bytes);
        } catch (e) {
            throw new Error('Invalid');
        }
        if (Array.isArray(value.recent)) recent = value.recent;
        const location = typeof recent[0] === 'string' ? recent[0] : null;
        const existing = docs.find((d) => d.id === value.id);
        if (existing) {
            activate(existing);
            return null;
        }
        if (reverting && reverting.location === location && docs.includes(reverting.doc)) {
            replaceText(reverting.doc, text, value.id);
            return null;
        }
        // A fresh, untouched document gives way to the file the user opened.
        const blank = docs.length === 1 && docs[0].id == null && !isDirty(docs[0]) && isEmpty(docs[0]);
        const d = makeDoc(String(value.name), text, value.id, false);
        d.location = location;
        if (blank) docs.splice(0, 1);
        activate(d);
        return null;
    }
    case 'activate': {
        const d = docs.find((x) => x.id === value);
        if (!d) throw new Error('Invalid');
        activate(d);
        return null;
    }
    case 'error':
        if (value && typeof value === 'object' && 'name' in value) noticeNamed(String(value.key || 'open_error'), String(value.name));
        else notice(typeof value === 'string' ? value : 'open_error');
        return null;
    case 'theme':
        dark = !!value;
        applyTheme();
        return null;
    case 'command':
        command(String(value));
        return null;
    case 'quit':
        if (!anyDirty()) {
            await lastRecovery(false);
            return true;
        }
        // A prompt already open keeps the window; the user answers that one first.
        if (prompting()) return false;
        switch (await ask(t('unsaved'), docs.filter(isDirty).map((d) => d.name), ['save', 'discard', 'cancel'])) {
        case 'save':
            if (!(await saveAll())) return false;
            await lastRecovery(false);
            return true;
        case 'discard':
            await lastRecovery(true);
            return true;
        default: return false;
        }
    default:
        throw new Error('UnknownMethod');
    }
};

// --- Commands ---

const command = (key) => {
    // Nothing acts behind an open prompt.
    if (prompting()) return;
    switch (key) {
    case 'new_doc': newDocument(); break;
    case 'open':
        channel.request('open', null, LONG).catch(() => notice('open_error'));
        break;
    case 'save': if (active) save(active, false); break;
    case 'save_as': if (active) save(active, true); break;
    case 'close': closeDocument(active); break;
    case 'reopen': reopen(); break;
    case 'revert': case 'restore': revert(active); break;
    case 'save_all': saveAll(); break;
    case 'close_all': closeAll(); break;
    case 'duplicate_doc': duplicateDocument(active); break;
    case 'focus': setFocusMode(!focusMode); break;
    case 'file_actions': openActions(); break;
    case 'undo': CM.undo(view); break;
    case 'redo': CM.redo(view); break;
    case 'find': showFind(); break;
    case 'go_to': showGoTo(); break;
    case 'sidebar': root.classList.toggle('no-sidebar'); view.requestMeasure(); break;
    case 'settings': settingsPanel.hidden = !settingsPanel.hidden; break;
    default: {
        const c = editCommand(key);
        if (c) {
            view.focus();
            c.run(view);
        }
        break;
    }
    }
};

// --- Focus mode: the text alone ---

let focusMode = false;
const setFocusMode = (on) => {
    focusMode = on;
    root.classList.toggle('focus-mode', on);
    closeActions(false);
    view.requestMeasure();
    view.focus();
};
// Escape leaves it from anywhere the text's own key does not reach.
window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !focusMode || e.defaultPrevented || prompting() || view.hasFocus) return;
    e.preventDefault();
    setFocusMode(false);
});

// --- The file and edit actions menu ---

// Rows: [label key, run, shortcut (engine key, assistive name, symbols) or null], null for a separator.
const actionRows = () => {
    const rows = [
        ['save_all', () => saveAll()],
        ['close_all', () => closeAll()],
        ['duplicate_doc', () => duplicateDocument(active)],
        ['restore', () => revert(active), null, !active || typeof active.location !== 'string'],
        null,
        ...EDITING.map((c) => [c.name, () => c.run(view), c]),
    ];
    if (active && active.language === 'markdown') rows.push(null, ...FORMATTING.map((c) => [c.name, () => c.run(view), c]));
    rows.push(null, ['focus', () => setFocusMode(true)]);
    return rows;
};
const actionsMenu = el('div', {class: 'menu', role: 'menu', 'aria-label': t('file_actions'), hidden: true});
const menuItems = () => [...actionsMenu.querySelectorAll('button:not([disabled])')];
const openActions = () => {
    if (!actionsMenu.hidden) return;
    actionsMenu.textContent = '';
    for (const row of actionRows()) {
        if (!row) {
            actionsMenu.append(el('div', {role: 'separator'}));
            continue;
        }
        const [key, run, shortcut, disabled] = row;
        actionsMenu.append(el('button', {type: 'button', role: 'menuitem', disabled: !!disabled,
                                         'aria-keyshortcuts': shortcut ? shortcut.keys : null,
                                         onclick: () => { closeActions(true); run(); }},
            el('span', {text: t(key)}), shortcut ? el('kbd', {text: shortcut.shown, 'aria-hidden': 'true'}) : null));
    }
    const r = actionsButton.getBoundingClientRect();
    actionsMenu.style.top = r.bottom + 2 + 'px';
    actionsMenu.style.right = Math.max(4, window.innerWidth - r.right) + 'px';
    actionsMenu.hidden = false;
    actionsButton.setAttribute('aria-expanded', 'true');
    menuItems()[0].focus();
};
// Closing gives the keys back to the text, where the chosen action acts.
const closeActions = (refocus) => {
    if (actionsMenu.hidden) return;
    actionsMenu.hidden = true;
    actionsButton.setAttribute('aria-expanded', 'false');
    if (refocus) view.focus();
};
actionsButton.addEventListener('click', () => (actionsMenu.hidden ? openActions() : closeActions(true)));
actionsMenu.addEventListener('keydown', (e) => {
    const items = menuItems();
    const at = items.indexOf(document.activeElement);
    const to = {ArrowDown: at + 1, ArrowUp: at - 1 + items.length, Home: 0, End: items.length - 1}[e.key];
    if (to !== undefined) {
        e.preventDefault();
        items[to % items.length].focus();
    } else if (e.key === 'Escape' || e.key === 'Tab') {
        e.preventDefault();
        e.stopPropagation();
        closeActions(false);
        actionsButton.focus();
    }
});
actionsMenu.addEventListener('focusout', (e) => {
    if (!actionsMenu.contains(e.relatedTarget) && e.relatedTarget !== actionsButton) closeActions(false);
});
root.append(actionsMenu);

// --- Find and replace ---

// The page checks spelling where the text's setting asks, never in these fields.
const findInput = el('input', {type: 'search', placeholder: t('find'), 'aria-label': t('find'), spellcheck: 'false'});
const replaceInput = el('input', {type: 'text', placeholder: t('replace'), 'aria-label': t('replace'),
                                  spellcheck: 'false'});
const caseBox = el('input', {type: 'checkbox'});
const wordBox = el('input', {type: 'checkbox'});
const regexBox = el('input', {type: 'checkbox'});
const matchCount = el('span', {class: 'count', 'aria-live': 'polite'});
const check = (box, key) => el('label', {}, box, t(key));
const textButton = (key, onclick) => el('button', {type: 'button', text: t(key), onclick});
// Two rows, finding and replacing, with the close button beside them; a row
// keeps to one line and what does not fit is left out of view (a scrolling row
// would take no clicks in this engine).
findBar.append(
    el('div', {class: 'rows'},
       el('div', {class: 'row'}, findInput, matchCount, textButton('previous', () => findNext(true)),
          textButton('next', () => findNext(false))),
       el('div', {class: 'row'}, replaceInput, textButton('replace', () => replaceOne()),
          textButton('replace_all', () => replaceAll()), check(caseBox, 'match_case'), check(wordBox, 'whole_word'),
          check(regexBox, 'regex'))),
    el('button', {type: 'button', class: 'dismiss', text: t('cancel'), onclick: () => closeBars()}));

const MATCH_LIMIT = 100000;

const query = () => {
    const text = findInput.value;
    if (!text) return null;
    let source = regexBox.checked ? text : text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    if (wordBox.checked) source = '\\b' + source + '\\b';
    try {
        return new RegExp(source, caseBox.checked ? 'g' : 'gi');
    } catch (e) {
        return undefined; // an invalid pattern
    }
};

const selection = () => view.state.selection.main;
const queryOf = (q) => {
    searchQuery = q ? new RegExp(q.source, q.flags) : null;
};

// The bar's count: "n Matches", or "i/n Matches" while a match is selected.
const showCount = () => {
    const q = query();
    if (q === undefined) { matchCount.textContent = t('invalid'); return; }
    if (!q) { matchCount.textContent = ''; return; }
    queryOf(q);
    const {from, to} = selection();
    let n = 0;
    let current = 0;
    matchesIn(view.state, 0, view.state.doc.length, (f, t) => {
        n++;
        if (!current && f === from && t === to) current = n;
    });
    matchCount.textContent = (current ? current + '/' : '') + n + ' ' + t('matches');
};

const selectMatch = (m) => {
    currentMatch = m;
    view.dispatch({selection: {anchor: m.from, head: m.to}, effects: [searchChanged.of(null),
                   EditorView.scrollIntoView(m.from, {y: 'nearest', yMargin: 40})]});
};
const clearMatches = () => {
    searchQuery = null;
    currentMatch = null;
    view.dispatch({effects: searchChanged.of(null)});
};

// The first match from `from` on, or the last one before `before`.
const firstFrom = (from) => {
    let found = null;
    matchesIn(view.state, from, view.state.doc.length, (f, t) => { found = {from: f, to: t}; return false; });
    return found;
};
const lastBefore = (before) => {
    let found = null;
    matchesIn(view.state, 0, view.state.doc.length, (f, t) => {
        if (f >= before) return false;
        found = {from: f, to: t};
        return true;
    });
    return found;
};

// Marks every match and selects the first one from `start` on, wrapping around.
const search = (start) => {
    const q = query();
    currentMatch = null;
    queryOf(q || null);
    if (q) {
        const m = firstFrom(start) || firstFrom(0);
        if (m) selectMatch(m);
        else view.dispatch({effects: searchChanged.of(null)});
    } else view.dispatch({effects: searchChanged.of(null)});
    showCount();
};

const findNext = (backwards) => {
    const q = query();
    if (!q) return;
    queryOf(q);
    const m = backwards ? lastBefore(selection().from) || lastBefore(view.state.doc.length + 1)
        : firstFrom(selection().to) || firstFrom(0);
    if (!m) return;
    selectMatch(m);
    showCount();
};

const replaceOne = () => {
    const q = query();
    if (!q) return;
    queryOf(q);
    const m = firstFrom(selection().from);
    if (m) view.dispatch({changes: {from: m.from, to: m.to, insert: replaceInput.value},
                          selection: {anchor: m.from + replaceInput.value.length}, userEvent: 'input.replace'});
    search(selection().to);
};

const replaceAll = () => {
    const q = query();
    if (!q) return;
    queryOf(q);
    const changes = [];
    const insert = replaceInput.value;
    const state = view.state;
    const c = new RegExpCursor(state.doc, q.source, {ignoreCase: q.flags.includes('i')});
    while (!c.next().done) if (c.value.to > c.value.from) changes.push({from: c.value.from, to: c.value.to, insert});
    if (changes.length) view.dispatch({changes, userEvent: 'input.replace.all'});
    search(selection().from);
};

findInput.addEventListener('input', () => search(selection().from));
findInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); findNext(e.shiftKey); }
});
for (const box of [caseBox, wordBox, regexBox]) box.addEventListener('change', () => search(selection().from));

const showFind = () => {
    goBar.hidden = true;
    findBar.hidden = false;
    const {from, to} = selection();
    const selected = to - from <= 1000 ? view.state.sliceDoc(from, to) : '';
    if (selected && !selected.includes('\n')) findInput.value = selected;
    findInput.focus();
    findInput.select();
    search(selection().from);
};

// --- Go to line ---

const goInput = el('input', {type: 'text', inputmode: 'numeric', placeholder: t('line') + ':' + t('column'),
                             'aria-label': t('go_to'), spellcheck: 'false'});
const goTo = () => {
    const [line, column] = goInput.value.split(':').map((p) => parseInt(p, 10));
    if (!Number.isFinite(line)) return;
    const doc = view.state.doc;
    const at = doc.line(Math.min(doc.lines, Math.max(1, line)));
    const pos = at.from + Math.min(at.length, Number.isFinite(column) ? Math.max(0, column - 1) : 0);
    view.dispatch({selection: {anchor: pos}, effects: EditorView.scrollIntoView(pos, {y: 'nearest', yMargin: 80})});
    closeBars();
};
goInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); goTo(); }
});
goBar.append(el('span', {text: t('go_to')}), goInput, button('go', goTo));

const showGoTo = () => {
    findBar.hidden = true;
    goBar.hidden = false;
    goInput.value = String(view.state.doc.lineAt(selection().head).number);
    goInput.focus();
    goInput.select();
};

const hideBars = () => {
    findBar.hidden = true;
    goBar.hidden = true;
    clearMatches();
};
const closeBars = () => {
    hideBars();
    view.focus();
};
// Escape closes a bar from any of its controls, and goes no further.
for (const bar of [findBar, goBar]) {
    bar.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape') return;
        e.preventDefault();
        e.stopPropagation();
        closeBars();
    });
}

// --- Settings panel ---

// A colour the theme's sheet gives, as #rrggbb for a colour field.
const themeColor = (variable) => {
    const probe = el('span', {style: 'color: var(' + variable + ')'});
    root.append(probe);
    const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(getComputedStyle(probe).color);
    probe.remove();
    return m ? '#' + m.slice(1, 4).map((n) => (+n).toString(16).padStart(2, '0')).join('') : '#000000';
};

const buildSettings = () => {
    settingsPanel.textContent = '';
    const select = (key, options, value, onchange) => {
        const s = el('select', {'aria-label': t(key), onchange: (e) => onchange(e.target.value)});
        for (const [v, label] of options) s.append(el('option', {value: v, text: t(label), selected: v === value}));
        return el('label', {}, t(key), s);
    };
    const toggle = (key, value, onchange) =>
        el('label', {}, el('input', {type: 'checkbox', checked: value, onchange: (e) => onchange(e.target.checked)}),
           t(key));
    // The names are taken when the field is left or Enter is pressed; what the
    // bounds left out is gone from the field then.
    const names = el('input', {type: 'text', maxlength: NAMES_LENGTH + NAMES_MAX, spellcheck: 'false',
                               'aria-label': t('highlights'), value: settings.highlights.join(' ')});
    const takeNames = () => {
        const list = namesOf(names.value);
        names.value = list.join(' ');
        if (list.join(' ') === settings.highlights.join(' ')) return;
        settings.highlights = list;
        storeSettings();
    };
    names.addEventListener('change', takeNames);
    names.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); takeNames(); } });
    // A colour shows the theme's own until the user picks one.
    const color = (key, setting, shown) => el('label', {}, t(key),
        el('input', {type: 'color', 'aria-label': t(key), 'data-setting': setting, 'data-shown': shown,
                     value: settings[setting] || themeColor(shown),
                     onchange: (e) => { if (COLOR.test(e.target.value)) { settings[setting] = e.target.value; storeSettings(); } }}));
    const size = el('input', {type: 'number', min: 8, max: 40, value: settings.fontSize,
                              onchange: (e) => { settings.fontSize = Math.min(40, Math.max(8, +e.target.value || 14)); storeSettings(); }});
    settingsPanel.append(
        el('h2', {text: t('settings')}),
        select('appearance', [['system', 'system'], ['daylight', 'daylight'], ['midnight', 'midnight'],
                              ['sepia', 'sepia'], ['forest', 'forest']],
               settings.theme, (v) => { settings.theme = v; storeSettings(); }),
        el('label', {}, t('font_size'), size),
        select('font', [['mono', 'mono'], ['sans', 'sans'], ['serif', 'serif']], settings.font,
               (v) => { settings.font = v; storeSettings(); }),
        select('tab_size', [['2', '2'], ['4', '4'], ['8', '8']], String(settings.tabSize),
               (v) => { settings.tabSize = +v; storeSettings(); }),
        toggle('wrap', settings.wrap, (v) => { settings.wrap = v; storeSettings(); }),
        toggle('numbers', settings.numbers, (v) => { settings.numbers = v; storeSettings(); }),
        toggle('spelling', settings.spelling, (v) => { settings.spelling = v; storeSettings(); }),
        el('p', {class: 'hint', text: t('spell_hint')}),
        el('label', {class: 'wide'}, t('highlights'), names),
        el('p', {class: 'hint', text: t('highlight_help')}),
        color('highlight_color', 'highlightColor', '--highlight-shown'),
        color('keyword', 'keywordColor', '--keyword-shown'),
        color('string_color', 'stringColor', '--string-shown'),
        button('reset', () => { settings = {...DEFAULTS}; buildSettings(); storeSettings(); }));
};

// --- In-page prompt (the page never uses alert, confirm or prompt) ---

// A modal dialog in the top layer: drawn above everything, the page behind it
// inert, Tab kept among its buttons, and the key that answers it consumed so
// it never reaches the text.
let openPrompt = null;
const prompting = () => openPrompt !== null;

const ask = (message, subjects, choices) => new Promise((resolve) => {
    const buttons = choices.map((c) => el('button', {type: 'button', text: t(c), onclick: () => done(c)}));
    const dialog = el('dialog', {class: 'dialog', 'aria-label': message},
        el('p', {class: 'message', text: message}),
        subjects.length ? el('ul', {class: 'subjects'}, ...subjects.map((name) => el('li', {text: name}))) : null,
        el('div', {class: 'choices'}, ...buttons));
    const done = (choice) => {
        if (openPrompt !== dialog) return;
        openPrompt = null;
        dialog.close();
        dialog.remove();
        resolve(choice);
        // After the answering key's own events are over, so none reaches the editor.
        setTimeout(() => { if (!prompting()) view.focus(); }, 0);
    };
    dialog.addEventListener('cancel', (e) => { e.preventDefault(); done('cancel'); });
    dialog.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            done('cancel');
        } else if (e.key === 'Tab') {
            e.preventDefault();
            const at = buttons.indexOf(document.activeElement);
            const next = (at < 0 ? 0 : at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
            buttons[next].focus();
        }
    });
    root.append(dialog);
    openPrompt = dialog;
    dialog.showModal();
    buttons[0].focus();
});
// The page coming back into focus (after a native menu, say) finds the prompt's default answer focused.
window.addEventListener('focus', () => {
    if (openPrompt && !openPrompt.contains(document.activeElement)) openPrompt.querySelector('.choices button').focus();
});

// --- Tooltips: beside their button in its own row, gone at the next press or key ---

const tip = el('div', {class: 'tip', role: 'tooltip', hidden: true});
let tipTimer = null;
let tipFor = null;
const hideTip = () => {
    clearTimeout(tipTimer);
    tipFor = null;
    tip.hidden = true;
};
const showTip = (target) => {
    tip.textContent = target.dataset.tip;
    tip.hidden = false;
    const r = target.getBoundingClientRect();
    const w = tip.offsetWidth;
    const left = r.left - w - 6 >= 4 ? r.left - w - 6 : Math.min(r.right + 6, window.innerWidth - w - 4);
    tip.style.left = Math.max(4, left) + 'px';
    tip.style.top = Math.max(0, r.top + (r.height - tip.offsetHeight) / 2) + 'px';
};
document.addEventListener('pointerover', (e) => {
    const target = e.target instanceof Element ? e.target.closest('[data-tip]') : null;
    if (target === tipFor) return;
    hideTip();
    if (!target) return;
    tipFor = target;
    tipTimer = setTimeout(() => { if (tipFor === target && target.isConnected) showTip(target); }, 600);
});
for (const type of ['pointerdown', 'keydown', 'wheel', 'blur']) window.addEventListener(type, hideTip, true);
document.documentElement.addEventListener('pointerleave', hideTip);
root.append(tip);

// --- Notices ---

const notice = (key) => {
    const n = el('div', {class: 'notice', text: t(key)});
    notices.append(n);
    setTimeout(() => n.remove(), 4000);
};
// A notice that offers what to do about it: it stays until acted on or dismissed.
const noticeWith = (key, actionKey, action) => {
    const n = el('div', {class: 'notice actionable', role: 'alert'}, el('span', {text: t(key)}),
                 el('button', {type: 'button', text: t(actionKey), onclick: () => { n.remove(); action(); }}),
                 el('button', {type: 'button', text: t('cancel'), onclick: () => n.remove()}));
    notices.append(n);
};
// A notice about one named file: it stays long enough to be read, or until dismissed.
const noticeNamed = (key, name) => {
    const n = el('div', {class: 'notice actionable', role: 'alert'}, el('span', {text: t(key) + ' ' + name}),
                 el('button', {type: 'button', text: t('cancel'), onclick: () => n.remove()}));
    notices.append(n);
    setTimeout(() => n.remove(), 15000);
};

// --- Rendering ---

const setLanguage = (d, language) => {
    d.language = language;
    const effects = [syntaxC.reconfigure(syntaxFor(d)), commentC.reconfigure(commentsFor(d))];
    if (d === active) view.dispatch({effects});
    else d.state = d.state.update({effects}).state;
    render();
};

// What the status line counts: words once read, characters (line breaks as one) always.
const known = (d) => ({words: d.words === null ? '' : d.words, characters: textLength(d)});

// The sidebar and the tabs are built again only when what they show changed:
// a rebuild under the pointer would swallow a click that spans it.
let sidebarShown = null;
let tabsShown = null;
const docsShown = () => docs.map((d) => [d.key, d.name, isDirty(d), d === active, d.location]);

// The outline changes only where its headings did: a key in one heading
// redraws one row. A long outline (thousands of headings in a large document)
// is drawn only where it is in view, in rows of one height: laying out every
// row again would hold the page for seconds at each change.
const OUTLINE_ROW = 26;
const OUTLINE_DRAWN = 1000;
let outlineShown = [];
let outlineAt = [];
let outlineList = null;
const outlineItem = (h, index) => el('li', {style: '--level:' + h.level, 'data-index': index},
                                     el('button', {type: 'button', text: h.title}));
const drawOutlineWindow = () => {
    if (!outlineList || !outlineList.classList.contains('windowed')) return;
    const list = outlineList.getBoundingClientRect().top - sidebar.getBoundingClientRect().top + sidebar.scrollTop;
    const from = Math.max(0, Math.floor((sidebar.scrollTop - list) / OUTLINE_ROW) - 10);
    const to = Math.min(outlineShown.length, Math.ceil((sidebar.scrollTop + sidebar.clientHeight - list) / OUTLINE_ROW) + 10);
    const rows = document.createDocumentFragment();
    for (let i = from; i < to; i++) {
        const row = outlineItem(outlineShown[i], i);
        row.style.top = i * OUTLINE_ROW + 'px';
        rows.append(row);
    }
    outlineList.replaceChildren(rows);
};
let outlineFrame = 0;
sidebar.addEventListener('scroll', () => {
    if (!outlineFrame) outlineFrame = requestAnimationFrame(() => { outlineFrame = 0; drawOutlineWindow(); });
}, {passive: true});
const renderOutline = (section, outline) => {
    outlineAt = outline.map((h) => h.at);
    if (!outline.length) {
        if (outlineList || !section.querySelector('.hint')) {
            section.replaceChildren(section.firstChild, el('p', {class: 'hint', text: t('no_outline')}));
            outlineList = null;
        }
        outlineShown = [];
        return;
    }
    const windowed = outline.length > OUTLINE_DRAWN;
    if (!outlineList || outlineList.classList.contains('windowed') !== windowed) {
        outlineList = el('ul', {class: 'outline' + (windowed ? ' windowed' : '')});
        section.replaceChildren(section.firstChild, outlineList);
        outlineShown = [];
    }
    outlineList.dataset.count = outline.length;
    if (windowed) {
        const changed = outline.length !== outlineShown.length ||
            outline.some((h, i) => h.level !== outlineShown[i].level || h.title !== outlineShown[i].title);
        outlineShown = outline;
        outlineList.style.height = outline.length * OUTLINE_ROW + 'px';
        if (changed) drawOutlineWindow();
        return;
    }
    const same = (a, b) => a.level === b.level && a.title === b.title;
    const before = outlineShown;
    const least = Math.min(before.length, outline.length);
    let head = 0;
    while (head < least && same(before[head], outline[head])) head++;
    let tail = 0;
    while (tail < least - head && same(before[before.length - 1 - tail], outline[outline.length - 1 - tail])) tail++;
    const items = outlineList.children;
    for (let i = before.length - tail - 1; i >= head; i--) items[i].remove();
    const fresh = document.createDocumentFragment();
    for (let i = head; i < outline.length - tail; i++) fresh.append(outlineItem(outline[i], i));
    outlineList.insertBefore(fresh, items[head] || null);
    for (let i = head; i < items.length; i++) items[i].dataset.index = i;
    outlineShown = outline;
};
// One handler for the outline's rows: a row goes to where its heading is now
// (the outline shown may be a pause behind the text).
sidebar.addEventListener('click', (e) => {
    const row = e.target instanceof Element && outlineList && e.target.closest('.outline li');
    if (!row || row.parentNode !== outlineList) return;
    const index = Number(row.dataset.index);
    if (!(index >= 0 && index < outlineAt.length)) return;
    const at = view.state.doc.lineAt(Math.min(outlineAt[index], view.state.doc.length)).from;
    view.dispatch({selection: {anchor: at}, effects: EditorView.scrollIntoView(at, {y: 'start', yMargin: 80})});
    view.focus();
});

const renderSidebar = () => {
    const outline = active ? outlineOf(active) : null;
    const shown = JSON.stringify([docsShown(), recent, !!active]);
    if (shown !== sidebarShown) {
        sidebarShown = shown;
        sidebar.textContent = '';
        outlineList = null;
        const section = (key, ...content) => el('section', {}, el('h3', {text: t(key)}), ...content);
        sidebar.append(section('documents', el('ul', {}, ...docs.map((d) =>
            el('li', {class: d === active ? 'current' : ''},
               el('button', {type: 'button', text: d.name + (isDirty(d) ? ' \u2022' : ''), onclick: () => activate(d)}))))));
        const recentList = el('ul', {}, ...recent.map((location, index) =>
            el('li', {}, el('button', {type: 'button', title: location, text: location.split('/').pop(),
                                      onclick: () => channel.request('recent', index, LONG).catch(() => notice('open_error'))}))));
        sidebar.append(section('recent', recent.length ? recentList : null,
            recent.length ? button('clear_recent', () => channel.request('clear', null).then(() => { recent = []; render(); }, () => {})) : null));
        const examples = Array.isArray(config.examples) ? config.examples : [];
        sidebar.append(section('examples', el('ul', {}, ...examples.map((x) =>
            el('li', {}, el('button', {type: 'button', text: x.name, onclick: () => newDocument(String(x.text), String(x.name))}))))));
        if (active) sidebar.append(el('section', {class: 'outline-section'}, el('h3', {text: t('outline')})));
    }
    const section = sidebar.querySelector('.outline-section');
    if (section && outline) renderOutline(section, outline);
};

const renderTabs = () => {
    const shown = JSON.stringify(docsShown());
    if (shown === tabsShown) return;
    tabsShown = shown;
    tabs.textContent = '';
    for (const d of docs) {
        const tab = el('div', {class: 'tab' + (d === active ? ' current' : ''), role: 'tab',
                               'aria-selected': d === active ? 'true' : 'false'},
            el('button', {type: 'button', class: 'name', text: d.name + (isDirty(d) ? ' \u2022' : ''),
                          'aria-label': d.name + ' \u2014 ' + (isDirty(d) ? t('unsaved') : t('saved')),
                          'data-tip': d.location || null, onclick: () => activate(d)}),
            el('button', {type: 'button', class: 'close', 'data-tip': t('close'), 'aria-label': t('close'),
                          onclick: () => closeDocument(d)}, icon('close') || '\u00d7'));
        tabs.append(tab);
    }
};

// The selections' length as their text joined by line feeds would have.
const selectedLength = (state) => {
    const ranges = state.selection.ranges;
    const n = ranges.reduce((sum, r) => sum + r.to - r.from, 0);
    return n ? n + ranges.length - 1 : 0;
};

// The status line changes only where what it shows changed: a key costs the
// repaint of one or two items, not of the whole line.
const languageSelect = el('select', {'aria-label': t('syntax'), onchange: (e) => setLanguage(active, e.target.value)},
    ...LANGUAGES.map(([k]) => el('option', {value: k, text: t(k)})));
// The line ending and the byte-order mark are chosen as an edit: the document
// becomes unsaved, its save writes them, and undo takes the choice back.
const changeFormat = (change) => {
    if (!active) return;
    const effects = [setFormat.of({...formatOf(active), ...change})];
    if ('eol' in change) effects.push(unifyEndings.of(null));
    view.dispatch({effects, userEvent: 'input.format'});
    view.focus();
};
const eolSelect = el('select', {'aria-label': t('line_ending'), onchange: (e) => changeFormat({eol: e.target.value})},
    ...['lf', 'crlf', 'cr'].map((k) => el('option', {value: k, text: t(k)})));
const encodingSelect = el('select', {'aria-label': t('encoding'),
                                     onchange: (e) => changeFormat({bom: e.target.value === 'bom'})},
    ...['utf8', 'bom'].map((k) => el('option', {value: k, text: t(k)})));
let statusShown = [];
const renderStatus = () => {
    if (!active) return;
    const state = view.state;
    const head = state.selection.main.head;
    const line = state.doc.lineAt(head);
    const selections = state.selection.ranges;
    const selected = selectedLength(state);
    const counts = known(active);
    const items = [
        t('line') + ' ' + line.number + ', ' + t('column') + ' ' + (head - line.from + 1),
        selections.length > 1 ? selections.length + ' ' + t('cursors') : null,
        selected ? selected + ' ' + t('selection') : null,
        counts.words === '' ? null : counts.words + ' ' + t('words'),
        counts.characters + ' ' + t('characters')].filter((item) => item !== null);
    const format = formatOf(active);
    const encoding = format.bom ? 'bom' : 'utf8';
    if (languageSelect.value !== active.language) languageSelect.value = active.language;
    if (eolSelect.value !== format.eol) eolSelect.value = format.eol;
    if (encodingSelect.value !== encoding) encodingSelect.value = encoding;
    if (languageSelect.parentNode !== status) status.append(languageSelect, eolSelect, encodingSelect);
    const spans = [...status.querySelectorAll(':scope > span')];
    if (items.length === statusShown.length) {
        items.forEach((text, i) => { if (text !== statusShown[i]) spans[i].textContent = text; });
    } else {
        for (const span of spans) span.remove();
        languageSelect.before(...items.map((text) => el('span', {text})));
    }
    statusShown = items;
};

let titleSent = null;
const sendTitle = () => {
    const title = active ? active.name + (isDirty(active) ? ' \u2022' : '') + ' \u2014 ' + t('app_title') : t('app_title');
    if (title === titleSent) return;
    titleSent = title;
    document.title = title;
    channel.request('title', title).catch(() => { titleSent = null; });
};

const render = () => {
    renderTabs();
    renderSidebar();
    renderStatus();
    sendTitle();
    if (!findBar.hidden) showCount();
};


// A channel that goes away takes this workspace with it: the application
// reconnects after the next load and starts a new one.
window.addEventListener('zoxchannelready', (e) => {
    if (e.detail !== channel) hideBars();
});

applySettings();
buildSettings();
newDocument();
return true;
