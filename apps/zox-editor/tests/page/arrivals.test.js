// A fresh, untouched document gives way to the documents that arrive: a file
// opened replaces the window's only document when that one is fresh, and
// recovered work replaces the first fresh one among any. Both roads are taken
// through the application's calls, as the page takes them.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('changes', 'file-text', 'words', 'names', 'documents', 'lifecycle', 'recovery',
                                  'calls');

const workspace = () => {
    const fileText = W.fileText(CM);
    const words = W.words(CM);
    const channel = {request: async () => null, sendBytes: async () => null};
    const ws = {channel, t: (k) => (k === 'untitled' ? 'Untitled' : k), LONG: {}, docs: [], active: null, recent: [],
                reverting: null, searchQuery: null, ...W.changes()};
    const heard = [];
    for (const kind of ['documents', 'unsaved']) ws.onChange(kind, () => heard.push(kind));
    const view = {state: null, setState(s) { this.state = s; }, dispatch() {}, focus() {}};
    const stateFrom = (d, text) => CM.EditorState.create({
        doc: text, extensions: [fileText.formatField.init(() => ({eol: '\n', bom: false})), fileText.endingsField]});
    const surface = {settingsEffects: () => [], stateFrom, setLanguage() {}};
    const documents = W.documents(ws, {fileText, words, view});
    const lifecycle = W.lifecycle(ws, {view, documents, languages: {languageOf: () => 'plain'},
                                       reading: {readSoon() {}, stopReading() {}}, surface, searchChanged: {of() {}},
                                       ask: async () => 'cancel', notice() {}, save: async () => false,
                                       saveAll: async () => false});
    const recovery = W.recovery(ws, {fileText, documents, makeDoc: lifecycle.makeDoc, arrive: lifecycle.arrive,
                                     distinctNames: lifecycle.distinctNames, notice() {}, lastingNotice() {}});
    W.calls(ws, {fileText, documents, lifecycle, recovery, appearance: {takeSettings() {}, applyTheme() {}},
                 saveAll: async () => false, ask: async () => 'cancel', prompting: () => false, notice() {},
                 noticeNamed() {}, command() {}});
    const bytes = (text) => fileText.encoder.encode(text);
    const open = async (id, name, text) => {
        channel.onbytes('open' + id, bytes(text), {stream: id, offset: 0, end: true});
        await channel.onrequest('open', {id, name});
    };
    const recover = (records) => channel.onbytes('recovery', bytes(JSON.stringify({documents: records})),
                                                 {stream: 99, offset: 0, end: true});
    const shown = () => ws.docs.map((d) => d.name + (d === ws.active ? '*' : ''));
    // A window's documents as the user left them: [name, text, edited].
    const start = (docs) => {
        for (const [name, text, edited] of docs) {
            const d = lifecycle.makeDoc(name, text, null, false);
            lifecycle.activate(d);
            if (edited) {
                view.state = view.state.update({changes: {from: 0, insert: 'x'}}).state;
                view.state = view.state.update({changes: {from: 0, to: 1}}).state;
                d.clean = null;
            }
        }
        heard.length = 0;
    };
    return {ws, heard, open, recover, shown, start};
};

test('a file opened replaces the window\'s only document, and only while it is fresh', async () => {
    // The window's documents, then what shows after opening notes.md.
    const cases = [
        [[['Untitled', '', false]], ['notes.md*']],
        [[['Untitled', 'draft', false]], ['Untitled', 'notes.md*']],
        [[['Untitled', '', true]], ['Untitled', 'notes.md*']],
        // Two documents: even a fresh one stays, since the user made it beside another.
        [[['a.txt', 'a', false], ['Untitled', '', false]], ['a.txt', 'Untitled', 'notes.md*']],
    ];
    for (const [docs, want] of cases) {
        const w = workspace();
        w.start(docs);
        await w.open(1, 'notes.md', 'hello');
        assert.deepEqual(w.shown(), want, JSON.stringify(docs));
        assert.ok(w.heard.includes('documents'));
    }
});

test('recovered work replaces the first fresh document among any, and may take its name', () => {
    // The window's documents, the recovered untitled names, then what shows.
    const cases = [
        [[['Untitled', '', false]], ['Untitled'], ['Untitled*']],
        [[['a.txt', 'a', false], ['Untitled', '', false]], ['Untitled'], ['a.txt', 'Untitled*']],
        [[['Untitled', 'kept', false]], ['Untitled'], ['Untitled', 'Untitled 2*']],
        [[['Untitled', '', true]], ['Untitled'], ['Untitled', 'Untitled 2*']],
    ];
    for (const [docs, names, want] of cases) {
        const w = workspace();
        w.start(docs);
        w.recover(names.map((name) => ({name, text: 'unsaved work'})));
        assert.deepEqual(w.shown(), want, JSON.stringify(docs));
    }
});

test('a change nobody can hear is refused, and listeners hear each kind named in order', () => {
    const {changed, onChange} = W.changes();
    const heard = [];
    onChange('text', () => heard.push('text 1'));
    onChange('documents', () => heard.push('documents'));
    onChange('text', () => heard.push('text 2'));
    changed('text', 'documents');
    assert.deepEqual(heard, ['text 1', 'text 2', 'documents']);
    assert.throws(() => changed('title'), /no such change/);
    assert.throws(() => onChange('rendered', () => {}), /no such change/);
});
