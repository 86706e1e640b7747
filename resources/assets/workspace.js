// The editor workspace. The application evaluates this text as the body of a
// function of its configuration (labels, css, icons, examples, dark, web),
// after the page channel is connected; it answers true once it has taken the
// channel. Every text shown comes from config.labels.
'use strict';

const channel = window.zoxChannel;
if (!channel || typeof CodeMirror !== 'function') return false;

const labels = config.labels || {};
const t = (key) => (Object.prototype.hasOwnProperty.call(labels, key) ? labels[key] : key);
const icons = config.icons && typeof config.icons === 'object' ? config.icons : {};

const SAVE_LIMIT = 33554432;
const RECOVERY_LIMIT = 262144;
const LONG = {timeout: 600000};
// GTK's default gtk-cursor-blink-time and gtk-cursor-blink-timeout.
const BLINK_TIME = 1200;
const BLINK_TIMEOUT = 10000;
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
// by the page beside the button: a native one would fall over the bars and the text).
const button = (key, onclick, iconName) => iconName
    ? el('button', {type: 'button', 'data-tip': t(key), 'aria-label': t(key), onclick}, icon(iconName))
    : el('button', {type: 'button', onclick}, t(key));

const style = el('style', {text: typeof config.css === 'string' ? config.css : ''});
document.head.append(style);

const root = document.getElementById('workspace') || document.body.appendChild(el('div', {id: 'workspace'}));
root.textContent = '';

const tabs = el('div', {class: 'tabs', role: 'tablist'});
const toolbar = el('div', {class: 'toolbar'},
    button('new_doc', () => command('new_doc'), 'new'),
    button('open', () => command('open'), 'open'),
    button('save', () => command('save'), 'save'),
    button('find', () => command('find'), 'find'),
    button('sidebar', () => command('sidebar'), 'sidebar'),
    button('settings', () => command('settings'), 'settings'));
const header = el('div', {class: 'header'}, tabs, toolbar);

const sidebar = el('aside', {class: 'sidebar', 'aria-label': t('sidebar')});
const surface = el('div', {class: 'surface'});
const findBar = el('div', {class: 'bar find', hidden: true});
const goBar = el('div', {class: 'bar goto', hidden: true});
const settingsPanel = el('div', {class: 'panel settings', hidden: true});
const status = el('div', {class: 'status'});
const notices = el('div', {class: 'notices', role: 'status', 'aria-live': 'polite'});
const main = el('main', {class: 'main'}, findBar, goBar, surface, status);
root.append(header, el('div', {class: 'body'}, sidebar, main, settingsPanel), notices);

// --- Settings ---

const DEFAULTS = {theme: 'system', fontSize: 14, font: 'mono', wrap: true, numbers: true, tabSize: 4, spelling: false};
let settings = {...DEFAULTS};
let dark = !!config.dark;

const applyTheme = () => {
    const theme = settings.theme === 'system' ? (dark ? 'midnight' : 'daylight') : settings.theme;
    document.documentElement.dataset.theme = theme;
};

const applySettings = () => {
    applyTheme();
    document.documentElement.style.setProperty('--editor-font-size', settings.fontSize + 'px');
    document.documentElement.dataset.font = settings.font;
    editor.setOption('lineWrapping', !!settings.wrap);
    editor.setOption('lineNumbers', !!settings.numbers);
    editor.setOption('tabSize', settings.tabSize);
    editor.setOption('indentUnit', settings.tabSize);
    editor.setOption('spellcheck', !!settings.spelling);
    editor.refresh();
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
    }
    applySettings();
    buildSettings();
};

const storeSettings = () => {
    applySettings();
    channel.request('settings', settings).catch(() => notice('save_error'));
};

// --- Languages ---

const LANGUAGES = [
    ['plain', null, []],
    ['markdown', 'markdown', ['md', 'markdown', 'mdown']],
    ['rust', 'rust', ['rs']],
    ['javascript', 'javascript', ['js', 'mjs', 'cjs']],
    ['typescript', {name: 'javascript', typescript: true}, ['ts', 'tsx']],
    ['html', 'htmlmixed', ['html', 'htm']],
    ['css', 'css', ['css']],
    ['python', 'python', ['py']],
    ['json', {name: 'javascript', json: true}, ['json']],
    ['sql', 'sql', ['sql']],
    ['yaml', 'yaml', ['yaml', 'yml']],
    ['xml', 'xml', ['xml', 'svg']],
    ['go_lang', 'go', ['go']],
    ['java', 'text/x-java', ['java']],
    ['cpp', 'text/x-c++src', ['cpp', 'cc', 'cxx', 'hpp', 'h', 'c']],
];
const languageOf = (name) => {
    const dot = name.lastIndexOf('.');
    const ext = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
    const found = LANGUAGES.find(([, , exts]) => exts.includes(ext));
    return found ? found[0] : 'plain';
};
const modeOf = (language) => (LANGUAGES.find(([k]) => k === language) || LANGUAGES[0])[1];

// --- Documents ---

// A document: {key, id (the application's, or null), name, doc, clean, language, eol, bom, mixed}.
// `eol` is the ending new lines get; a document read with mixed endings is `mixed`
// and keeps each line's own ending on its line handle (`zoxEnding`).
const docs = [];
let active = null;
let nextKey = 1;
let untitled = 0;
const closed = []; // reopenable tabs, newest last
let recent = [];

const MENU_KEYS = ['Ctrl-N', 'Ctrl-O', 'Ctrl-S', 'Shift-Ctrl-S', 'Ctrl-W', 'Shift-Ctrl-T', 'Ctrl-Z', 'Shift-Ctrl-Z',
                   'Ctrl-Y', 'Ctrl-F', 'Ctrl-L', 'Shift-Ctrl-B', 'Ctrl-,'];
// The menus send these as commands; the surface leaves them alone so nothing runs twice.
const extraKeys = {};
for (const k of MENU_KEYS) extraKeys[k] = () => CodeMirror.Pass;
extraKeys['Ctrl-D'] = (cm) => duplicateLine(cm);
extraKeys['Ctrl-/'] = (cm) => cm.toggleComment();
extraKeys['Esc'] = () => closeBars();

const editor = CodeMirror(surface, {
    value: '', lineNumbers: true, lineWrapping: true, matchBrackets: true, autoCloseBrackets: true,
    styleActiveLine: true, inputStyle: 'contenteditable', extraKeys, autofocus: true,
    cursorBlinkRate: BLINK_TIME / 2,
});

// The caret blinks as a GTK text field's does, and after a while with no input
// it stands still: each blink repaints the view. The engine's own caret is the
// page's native one, which blinks for as long as it is shown, so a still caret
// is drawn in its place and the native one made clear until the next input.
let blinkTimer = null;
const stillCaret = el('div', {class: 'CodeMirror-cursor still-caret'});
const placeStillCaret = () => {
    const at = editor.cursorCoords(null, 'div');
    Object.assign(stillCaret.style, {left: at.left + 'px', top: at.top + 'px', height: (at.bottom - at.top) + 'px'});
    if (stillCaret.parentNode !== editor.display.cursorDiv) editor.display.cursorDiv.append(stillCaret);
};
const blinkAwhile = () => {
    clearTimeout(blinkTimer);
    editor.getWrapperElement().classList.remove('still');
    stillCaret.remove();
    blinkTimer = setTimeout(() => {
        if (!editor.state.focused) return;
        clearInterval(editor.display.blinker);
        editor.display.cursorDiv.style.visibility = '';
        editor.getWrapperElement().classList.add('still');
        placeStillCaret();
    }, BLINK_TIMEOUT);
};
editor.on('cursorActivity', blinkAwhile);
editor.on('focus', blinkAwhile);
editor.on('keydown', blinkAwhile);
editor.on('blur', () => {
    clearTimeout(blinkTimer);
    editor.getWrapperElement().classList.remove('still');
    stillCaret.remove();
});
// A redraw puts the engine's own cursors back in place of the still one.
editor.on('update', () => { if (editor.getWrapperElement().classList.contains('still')) placeStillCaret(); });

// Typing never puts a control character into the text (a key the page did not
// take, such as Escape, can arrive as one); tabs and line breaks are typed on purpose.
const CONTROL = /[\x00-\x08\x0b-\x1f\x7f]/;
const CONTROLS = new RegExp(CONTROL.source, 'g');
editor.on('beforeChange', (cm, change) => {
    if (change.origin !== '+input' || !change.text.some((line) => CONTROL.test(line))) return;
    const text = change.text.map((line) => line.replace(CONTROLS, ''));
    if (text.length === 1 && text[0] === '' && CodeMirror.cmpPos(change.from, change.to) === 0) change.cancel();
    else change.update(change.from, change.to, text);
});

// The toolkit's Edit > Select All runs the engine's select-all, which starts a
// selection on the editable lines (the editor makes its own selections, so
// nothing else does): the editor takes it as selecting the whole document,
// not just the lines it has drawn.
editor.display.lineDiv.addEventListener('selectstart', (e) => {
    e.preventDefault();
    editor.execCommand('selectAll');
});

const isDirty = (d) => !d.doc.isClean(d.clean);
const anyDirty = () => docs.some(isDirty);
const isEmpty = (d) => d.doc.lineCount() === 1 && d.doc.getLine(0) === '';

const SEPARATOR = {lf: '\n', crlf: '\r\n', cr: '\r'};
const ENDING = {'\n': 'lf', '\r\n': 'crlf', '\r': 'cr'};

const occurrences = (text, what) => {
    let n = 0;
    for (let at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.length)) n++;
    return n;
};
// The line breaks of a text in order, or null when they are all one kind
// (counted first, so a large file of one kind makes no list).
const endingsOf = (text) => {
    const cr = occurrences(text, '\r');
    if (cr === 0) return null;
    const crlf = occurrences(text, '\r\n');
    const lf = occurrences(text, '\n') - crlf;
    if ([crlf, cr - crlf, lf].filter((n) => n > 0).length < 2) return null;
    return text.match(/\r\n|\r|\n/g);
};
const eolOf = (text) => {
    const first = /\r\n|\r|\n/.exec(text);
    return first ? ENDING[first[0]] : 'lf';
};

const textOf = (d) => {
    if (!d.mixed) return d.doc.getValue(SEPARATOR[d.eol]);
    const parts = [];
    const last = d.doc.lastLine();
    let n = d.doc.firstLine();
    d.doc.eachLine((line) => {
        parts.push(line.text);
        if (n++ < last) parts.push(line.zoxEnding || SEPARATOR[d.eol]);
    });
    return parts.join('');
};
const bytesOf = (d) => encoder.encode((d.bom ? BOM : '') + textOf(d));

// Keeps line endings on their lines across edits: the line where a change ends
// keeps the ending of the last line it replaced; breaks the change adds take `eol`.
// A change with several ranges announces them all before any is applied, and
// its line numbers are stale by then, so each range is found again by the line
// handle it starts on (the editor keeps that line and updates it in place).
const trackEndings = (d) => {
    const carrying = new Map();
    const place = (c) => c.from.line + ':' + c.from.ch + ':' + c.to.line + ':' + c.to.ch;
    d.doc.on('beforeChange', (doc, change) => carrying.set(place(change), {
        first: doc.getLineHandle(change.from.line),
        ending: doc.getLineHandle(change.to.line).zoxEnding,
    }));
    d.doc.on('change', (doc, change) => {
        const key = place(change);
        const carried = carrying.get(key);
        carrying.delete(key);
        // A change of whole lines puts new lines in place of the first: they end
        // with breaks the change added, and the line after keeps its own.
        const start = carried ? doc.getLineNumber(carried.first) : null;
        if (start === null) return;
        const end = start + change.text.length - 1;
        for (let n = start; n < end; n++) delete doc.getLineHandle(n).zoxEnding;
        const line = doc.getLineHandle(end);
        if (carried.ending) line.zoxEnding = carried.ending;
        else delete line.zoxEnding;
    });
};

const makeDoc = (name, text, id, dirty) => {
    const bom = text.startsWith(BOM);
    if (bom) text = text.slice(1);
    const language = languageOf(name);
    const eol = eolOf(text);
    const endings = endingsOf(text);
    const doc = CodeMirror.Doc(text, modeOf(language));
    const d = {key: nextKey++, id, name, doc, clean: dirty ? -1 : doc.changeGeneration(true), language, eol, bom,
               mixed: !!endings};
    if (endings) {
        let n = 0;
        doc.eachLine((line) => { if (n < endings.length) line.zoxEnding = endings[n++]; });
        trackEndings(d);
    }
    docs.push(d);
    return d;
};

const activate = (d) => {
    if (!d) return;
    active = d;
    editor.swapDoc(d.doc);
    editor.focus();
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
    docs.splice(index, 1);
    closed.push({id: d.id, name: d.name, text: (d.bom ? BOM : '') + textOf(d), dirty: isDirty(d)});
    // A closed tab keeps its file for reopening; the oldest one lets it go.
    while (closed.length > 10) forget(closed.shift().id);
    if (active === d) {
        active = null;
        if (docs.length) activate(docs[Math.min(index, docs.length - 1)]);
        else newDocument();
    }
    render();
    scheduleRecovery();
};

const reopen = () => {
    const c = closed.pop();
    if (!c) return;
    activate(makeDoc(c.name, c.text, c.id, c.dirty));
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
    const generation = d.doc.changeGeneration(true);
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
        d.clean = generation;
        notice('saved');
        render();
        scheduleRecovery();
        return true;
    } catch (e) {
        notice(e && e.message === 'Conflict' ? 'conflict' : 'save_error');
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

// Unsaved work over the limit is told once, until it fits again; each of its
// characters is at least a byte, so a large document is not encoded to find out.
let recoveryOver = false;
const sendRecovery = () => {
    const dirty = docs.filter(isDirty);
    let bytes = null;
    if (dirty.reduce((n, d) => n + leastLength(d), 0) <= RECOVERY_LIMIT) {
        const unsaved = dirty.map((d) => ({name: d.name, text: (d.bom ? BOM : '') + textOf(d), language: d.language}));
        bytes = unsaved.length ? encoder.encode(JSON.stringify({documents: unsaved})) : new Uint8Array(0);
    }
    if (!bytes || bytes.length > RECOVERY_LIMIT) {
        if (!recoveryOver) notice('restore_error');
        recoveryOver = true;
        return;
    }
    recoveryOver = false;
    channel.sendBytes('recovery', bytes).catch(() => {});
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
        const existing = docs.find((d) => d.id === value.id);
        if (existing) {
            activate(existing);
            return null;
        }
        // A fresh, untouched document gives way to the file the user opened.
        const blank = docs.length === 1 && docs[0].id == null && !isDirty(docs[0]) && isEmpty(docs[0]);
        const d = makeDoc(String(value.name), text, value.id, false);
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
        notice(typeof value === 'string' ? value : 'open_error');
        return null;
    case 'theme':
        dark = !!value;
        applyTheme();
        return null;
    case 'command':
        command(String(value));
        return null;
    case 'quit':
        if (!anyDirty()) return true;
        // A prompt already open keeps the window; the user answers that one first.
        if (prompting()) return false;
        switch (await ask(t('unsaved'), docs.filter(isDirty).map((d) => d.name), ['save', 'discard', 'cancel'])) {
        case 'save': return await saveAll();
        case 'discard': return true;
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
    case 'undo': editor.undo(); break;
    case 'redo': editor.redo(); break;
    case 'find': showFind(); break;
    case 'go_to': showGoTo(); break;
    case 'sidebar': root.classList.toggle('no-sidebar'); editor.refresh(); break;
    case 'settings': settingsPanel.hidden = !settingsPanel.hidden; break;
    default: break;
    }
};

const duplicateLine = (cm) => {
    const line = cm.getCursor().line;
    cm.replaceRange(cm.getLine(line) + '\n', {line, ch: 0});
};

// --- Find and replace ---

const findInput = el('input', {type: 'search', placeholder: t('find'), 'aria-label': t('find')});
const replaceInput = el('input', {type: 'text', placeholder: t('replace'), 'aria-label': t('replace')});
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

// Every match is marked by an overlay; the current one also by a mark of its own.
let matchOverlay = null;
let currentMark = null;
const overlayOf = (q) => ({token: (stream) => {
    q.lastIndex = stream.pos;
    const m = q.exec(stream.string);
    if (m && m.index === stream.pos && m[0].length) {
        stream.pos += m[0].length;
        return 'search-match';
    }
    if (m && m.index > stream.pos) stream.pos = m.index;
    else stream.skipToEnd();
    return null;
}});
const clearMatches = () => {
    if (matchOverlay) editor.removeOverlay(matchOverlay);
    matchOverlay = null;
    if (currentMark) currentMark.clear();
    currentMark = null;
};

// The bar's count: "n Matches", or "i/n Matches" while a match is selected.
const showCount = () => {
    const q = query();
    if (q === undefined) { matchCount.textContent = t('invalid'); return; }
    if (!q) { matchCount.textContent = ''; return; }
    const from = editor.getCursor('from');
    const to = editor.getCursor('to');
    let n = 0;
    let current = 0;
    for (const c = editor.getSearchCursor(q, {line: 0, ch: 0}); n < MATCH_LIMIT && c.findNext();) {
        n++;
        if (!current && CodeMirror.cmpPos(c.from(), from) === 0 && CodeMirror.cmpPos(c.to(), to) === 0) current = n;
    }
    matchCount.textContent = (current ? current + '/' : '') + n + ' ' + t('matches');
};

const selectMatch = (c) => {
    editor.setSelection(c.from(), c.to());
    editor.scrollIntoView({from: c.from(), to: c.to()}, 40);
    if (currentMark) currentMark.clear();
    currentMark = editor.markText(c.from(), c.to(), {className: 'cm-search-current'});
};

// Marks every match and selects the first one from `start` on, wrapping around.
const search = (start) => {
    clearMatches();
    const q = query();
    if (q) {
        matchOverlay = overlayOf(new RegExp(q.source, q.flags));
        editor.addOverlay(matchOverlay);
        let c = editor.getSearchCursor(q, start);
        if (c.findNext() || (c = editor.getSearchCursor(q, CodeMirror.Pos(0, 0))).findNext()) selectMatch(c);
    }
    showCount();
};

const findNext = (backwards) => {
    const q = query();
    if (!q) return;
    let c = editor.getSearchCursor(q, backwards ? editor.getCursor('from') : editor.getCursor('to'));
    if (!(backwards ? c.findPrevious() : c.findNext())) {
        c = editor.getSearchCursor(q, backwards ? CodeMirror.Pos(editor.lastLine()) : CodeMirror.Pos(0, 0));
        if (!(backwards ? c.findPrevious() : c.findNext())) return;
    }
    selectMatch(c);
    showCount();
};

const replaceOne = () => {
    const q = query();
    if (!q) return;
    const c = editor.getSearchCursor(q, editor.getCursor('from'));
    if (c.findNext()) c.replace(replaceInput.value);
    search(editor.getCursor('to'));
};

const replaceAll = () => {
    const q = query();
    if (!q) return;
    editor.operation(() => {
        for (const c = editor.getSearchCursor(q, {line: 0, ch: 0}); c.findNext();) c.replace(replaceInput.value);
    });
    search(editor.getCursor('from'));
};

findInput.addEventListener('input', () => search(editor.getCursor('from')));
findInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); findNext(e.shiftKey); }
});
for (const box of [caseBox, wordBox, regexBox]) box.addEventListener('change', () => search(editor.getCursor('from')));

const showFind = () => {
    goBar.hidden = true;
    findBar.hidden = false;
    const selected = editor.getSelection();
    if (selected && !selected.includes('\n')) findInput.value = selected;
    findInput.focus();
    findInput.select();
    search(editor.getCursor('from'));
};

// --- Go to line ---

const goInput = el('input', {type: 'text', inputmode: 'numeric', placeholder: t('line') + ':' + t('column'),
                             'aria-label': t('go_to')});
const goTo = () => {
    const [line, column] = goInput.value.split(':').map((p) => parseInt(p, 10));
    if (!Number.isFinite(line)) return;
    const pos = CodeMirror.Pos(Math.max(0, line - 1), Number.isFinite(column) ? Math.max(0, column - 1) : 0);
    editor.setCursor(pos);
    editor.scrollIntoView(pos, 80);
    closeBars();
};
goInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); goTo(); }
});
goBar.append(el('span', {text: t('go_to')}), goInput, button('go', goTo));

const showGoTo = () => {
    findBar.hidden = true;
    goBar.hidden = false;
    goInput.value = String(editor.getCursor().line + 1);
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
    editor.focus();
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
        setTimeout(() => { if (!prompting()) editor.focus(); }, 0);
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

// --- Rendering ---

const setLanguage = (d, language) => {
    d.language = language;
    d.doc.setOption ? d.doc.setOption('mode', modeOf(language)) : null;
    if (d === active) editor.setOption('mode', modeOf(language));
    render();
};

// What a line adds to the counts and the outline, kept on its line handle
// with the text it was read from: the editor gives a changed line a new text,
// so a pass over a large document reads again only the lines that changed.
const isSpace = (c) => c === 32 || (c >= 9 && c <= 13) || c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
const wordsIn = (text) => {
    let n = 0;
    let inWord = false;
    for (let i = 0; i < text.length; i++) {
        const space = isSpace(text.charCodeAt(i));
        if (!space && !inWord) n++;
        inWord = !space;
    }
    return n;
};
const factsOf = (line) => {
    if (line.zoxRead === line.text) return line.zoxFacts;
    const text = line.text;
    const heading = /^(#{1,6})\s+(.*)$/.exec(text);
    line.zoxFacts = {words: wordsIn(text), fence: /^\s*(```|~~~)/.test(text),
                     heading: heading ? {level: heading[1].length, title: heading[2]} : null};
    line.zoxRead = text;
    return line.zoxFacts;
};

// Words, characters (as the text's length with line feeds) and the outline's
// headings with their line handles, found again only after the text changed.
// A large document is read in slices between frames, so it shows and takes
// keys at once; until a slice has read its last line the counts it had stay.
const SCAN_AT_ONCE = 20000;
const SCAN_SLICE_MS = 8;
const scanStart = (d) => ({generation: d.doc.changeGeneration(), language: d.language, line: d.doc.firstLine(),
                           words: 0, characters: 0, fence: false, outline: []});
const scanLine = (s, line) => {
    const facts = factsOf(line);
    s.words += facts.words;
    s.characters += line.text.length;
    if (s.language !== 'markdown') return;
    if (facts.fence) s.fence = !s.fence;
    else if (!s.fence && facts.heading) s.outline.push({level: facts.heading.level, title: facts.heading.title, line});
};
const scanEnd = (d, s) => {
    d.scanned = {generation: s.generation, language: s.language, words: s.words,
                 characters: s.characters + d.doc.lineCount() - 1, outline: s.outline};
    d.scanning = null;
    return d.scanned;
};
const current = (d, s) => s && s.generation === d.doc.changeGeneration() && s.language === d.language;
const scanSlice = (d) => {
    d.scanTimer = null;
    if (!docs.includes(d) || current(d, d.scanned)) return;
    if (!current(d, d.scanning)) d.scanning = scanStart(d);
    const s = d.scanning;
    const end = d.doc.firstLine() + d.doc.lineCount();
    const until = performance.now() + SCAN_SLICE_MS;
    while (s.line < end && performance.now() < until) {
        const to = Math.min(end, s.line + 2000);
        d.doc.iter(s.line, to, (line) => scanLine(s, line));
        s.line = to;
    }
    if (s.line < end) {
        d.scanTimer = setTimeout(() => scanSlice(d), 0);
        return;
    }
    scanEnd(d, s);
    if (d === active) render();
};
// No more than the document's length, known without reading its lines.
const leastLength = (d) => (current(d, d.scanned) ? d.scanned.characters : d.doc.lineCount() - 1);
const scan = (d) => {
    if (current(d, d.scanned)) return d.scanned;
    if (d.doc.lineCount() <= SCAN_AT_ONCE) {
        const s = scanStart(d);
        d.doc.eachLine((line) => scanLine(s, line));
        return scanEnd(d, s);
    }
    if (!d.scanTimer) d.scanTimer = setTimeout(() => scanSlice(d), 0);
    return known(d);
};
// What was last read, without reading: a key's own repaint comes first.
const known = (d) => (d.doc.lineCount() <= SCAN_AT_ONCE ? scan(d) : d.scanned || {words: '', characters: '', outline: []});

// The sidebar and the tabs are built again only when what they show changed:
// a rebuild under the pointer would swallow a click that spans it.
let sidebarShown = null;
let tabsShown = null;
const docsShown = () => docs.map((d) => [d.key, d.name, isDirty(d), d === active]);

const renderSidebar = () => {
    const outline = active ? scan(active).outline : null;
    const shown = JSON.stringify([docsShown(), recent, outline && outline.map((h) => [h.level, h.title])]);
    if (shown === sidebarShown) return;
    sidebarShown = shown;
    sidebar.textContent = '';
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
    if (active) {
        const items = outline;
        sidebar.append(section('outline', items.length
            ? el('ul', {class: 'outline'}, ...items.map((h) => el('li', {style: '--level:' + h.level},
                  el('button', {type: 'button', text: h.title, onclick: () => {
                      const at = active.doc.getLineNumber(h.line);
                      if (at === null) return;
                      editor.setCursor(CodeMirror.Pos(at, 0));
                      editor.scrollIntoView(CodeMirror.Pos(at, 0), 80);
                      editor.focus();
                  }}))))
            : el('p', {class: 'hint', text: t('no_outline')})));
    }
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
                          onclick: () => activate(d)}),
            el('button', {type: 'button', class: 'close', 'data-tip': t('close'), 'aria-label': t('close'),
                          onclick: () => closeDocument(d)}, icon('close') || '\u00d7'));
        tabs.append(tab);
    }
};

// The selections' length as their text joined by line feeds would have,
// read from the lines they span.
const selectedLength = (doc) => {
    const ranges = doc.listSelections();
    let n = 0;
    let any = false;
    for (const r of ranges) {
        const [from, to] = CodeMirror.cmpPos(r.anchor, r.head) <= 0 ? [r.anchor, r.head] : [r.head, r.anchor];
        if (from.line === to.line) n += to.ch - from.ch;
        else {
            n += doc.getLine(from.line).length - from.ch + to.ch + (to.line - from.line);
            for (let l = from.line + 1; l < to.line; l++) n += doc.getLine(l).length;
        }
        any = any || CodeMirror.cmpPos(from, to) !== 0;
    }
    return any ? n + ranges.length - 1 : 0;
};

const renderStatus = () => {
    if (!active) return;
    const cursor = editor.getCursor();
    const selections = editor.listSelections();
    const selected = selectedLength(active.doc);
    const counts = known(active);
    status.textContent = '';
    const language = el('select', {'aria-label': t('syntax'), onchange: (e) => setLanguage(active, e.target.value)},
        ...LANGUAGES.map(([k]) => el('option', {value: k, text: t(k), selected: k === active.language})));
    status.append(...[
        el('span', {text: t('line') + ' ' + (cursor.line + 1) + ', ' + t('column') + ' ' + (cursor.ch + 1)}),
        selections.length > 1 ? el('span', {text: selections.length + ' ' + t('cursors')}) : null,
        selected ? el('span', {text: selected + ' ' + t('selection')}) : null,
        counts.words === '' ? null : el('span', {text: counts.words + ' ' + t('words')}),
        counts.characters === '' ? null : el('span', {text: counts.characters + ' ' + t('characters')}),
        el('span', {text: t(active.eol)}),
        el('span', {text: t(active.bom ? 'bom' : 'utf8')}),
        language].filter((item) => item !== null));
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
    if (active && editor.getOption('mode') !== modeOf(active.language)) editor.setOption('mode', modeOf(active.language));
    renderTabs();
    renderSidebar();
    renderStatus();
    sendTitle();
    if (!findBar.hidden) showCount();
};

let renderTimer = null;
editor.on('changes', () => {
    // The title and the tab say "modified" at the first key; the rest waits for a pause.
    renderTabs();
    sendTitle();
    clearTimeout(renderTimer);
    renderTimer = setTimeout(render, 150);
    scheduleRecovery();
});
editor.on('cursorActivity', () => renderStatus());

// A channel that goes away takes this workspace with it: the application
// reconnects after the next load and starts a new one.
window.addEventListener('zoxchannelready', (e) => {
    if (e.detail !== channel) hideBars();
});

applySettings();
buildSettings();
newDocument();
return true;
