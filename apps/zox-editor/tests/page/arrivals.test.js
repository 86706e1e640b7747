// A fresh, untouched document gives way to the documents that arrive: a file
// opened replaces the window's only document when that one is fresh, and
// recovered work replaces the first fresh one among any. Both roads are taken
// through the application's calls, as the page takes them. A file longer
// than one block shows as its blocks arrive, and is safe to close, save or
// lose meanwhile.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('changes', 'file-text', 'arrival', 'words', 'names', 'documents', 'lifecycle',
                                  'recovery', 'saving', 'calls');

const workspace = () => {
    const fileText = W.fileText(CM);
    const arrival = W.arrival(CM, fileText);
    const words = W.words(CM);
    const requests = [];
    const channel = {request: async (method, value) => { requests.push([method, value]); return null; },
                     sendBytes: async () => null};
    const ws = {channel, t: (k) => (k === 'untitled' ? 'Untitled' : k), LONG: {}, docs: [], active: null, recent: [],
                reverting: null, searchQuery: null, ...W.changes()};
    const heard = [];
    for (const kind of ['documents', 'unsaved']) ws.onChange(kind, () => heard.push(kind));
    const view = {state: null, setState(s) { this.state = s; }, dispatch(spec) { this.state = this.state.update(spec).state; },
                  focus() {}};
    const lock = new CM.Compartment();
    const stateFrom = (d, text) => CM.EditorState.create({
        doc: text, extensions: [fileText.formatField.init(() => ({eol: 'lf', bom: false})), fileText.endingsField,
                                lock.of(d.loading ? arrival.locked : [])]});
    const update = (d, spec) => {
        if (d === ws.active) view.dispatch(spec);
        else d.state = d.state.update(spec).state;
    };
    const surface = {settingsEffects: () => [], stateFrom, setLanguage() {}, update,
                     settle: (d, language, plain) => {
                         Object.assign(d, {language, plain});
                         update(d, {effects: lock.reconfigure([])});
                     }};
    const documents = W.documents(ws, {fileText, words, view});
    const lifecycle = W.lifecycle(ws, {view, fileText, arrival, documents, languages: {languageOf: () => 'plain'},
                                       reading: {readSoon() {}, stopReading() {}}, surface, searchChanged: {of() {}},
                                       ask: async () => 'cancel', notice() {}, save: async () => false,
                                       saveAll: async () => false});
    const recovery = W.recovery(ws, {fileText, documents, makeDoc: lifecycle.makeDoc, arrive: lifecycle.arrive,
                                     distinctNames: lifecycle.distinctNames, notice() {}, lastingNotice() {}});
    W.calls(ws, {fileText, arrival, documents, lifecycle, recovery, appearance: {takeSettings() {}, applyTheme() {}},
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
    // The blocks of a file's stream, one call each, as the application sends them.
    const stream = (id, data, size, stream = id) => {
        const blocks = [];
        for (let at = 0; at < data.length; at += size) blocks.push([data.subarray(at, at + size), at, false]);
        blocks.push([new Uint8Array(0), data.length, true]);
        return blocks.map(([b, offset, end]) => () => channel.onbytes('open' + id, b, {stream, offset, end}));
    };
    const saving = W.saving(ws, {documents, languages: {languageOf: () => 'plain'}, setLanguage() {}, notice() {},
                                 noticeWith: () => null, revert() {}, canRevert: () => false});
    const sent = [];
    channel.sendBytes = async (method, b) => { sent.push([method, b]); };
    return {ws, heard, open, recover, shown, start, stream, channel, view, lifecycle, documents, fileText, requests,
            saving, sent};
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


// A file of several blocks, its CRLF cut by a block's edge, its last character too.
const LONG_FILE = '\ufeffheading\r\n' + 'line of words\r\n'.repeat(40) + 'mixed\nend \u2713';
const BLOCK = 23;

test('a file longer than a block shows from its first blocks, takes no edit meanwhile, and is named by its call', async () => {
    const w = workspace();
    w.start([['Untitled', '', false]]);
    const bytes = w.fileText.encoder.encode(LONG_FILE);
    const blocks = w.stream(7, bytes, BLOCK);
    blocks[0]();
    assert.deepEqual(w.shown(), ['Untitled*'], 'one block is not shown yet');
    blocks[1]();
    const d = w.ws.active;
    assert.ok(d.loading, 'shown from the second block');
    assert.equal(d.id, 7);
    assert.ok(w.documents.textLength(d) > 0);
    assert.equal(w.documents.isDirty(d), false);
    // A key while it arrives is refused, not lost in what comes after it.
    w.view.dispatch({changes: {from: 0, insert: 'typed'}, userEvent: 'input.type'});
    // A language chosen meanwhile is kept.
    d.language = 'rust';
    // The same file opened again meanwhile brings its tab to the front.
    w.lifecycle.newDocument();
    blocks[2]();
    await w.channel.onrequest('activate', 7);
    assert.equal(w.ws.active, d);
    for (const b of blocks.slice(3)) b();
    await w.channel.onrequest('open', {id: 7, name: 'long.md', recent: ['/files/long.md']});
    assert.equal(d.loading, null);
    assert.deepEqual([d.name, d.location, d.language], ['long.md', '/files/long.md', 'rust']);
    assert.equal(d.plain, false, 'a short text gets its colours once whole');
    assert.deepEqual(w.documents.bytesOf(d), bytes);
    assert.equal(w.documents.isDirty(d), false);
    assert.equal(CM.undoDepth(w.view.state), 0);
    assert.deepEqual(w.shown(), ['long.md*', 'Untitled']);
    // Edits are the user's again once it is whole.
    w.view.dispatch({changes: {from: 0, insert: 'typed'}, userEvent: 'input.type'});
    assert.equal(w.documents.isDirty(d), true);
});

test('a document closed, failed or refused while it arrives goes, and is neither saved, reopened nor recovered', async () => {
    // What happens after the second block, and what the open call then answers.
    const cases = [
        ['closed', (w, d) => w.lifecycle.closeDocument(d), 'answered'],
        ['the application says the open failed', (w) => w.channel.onrequest('error', {key: 'open_error', name: 'x.md'}),
         'refused'],
        ['a block that is not UTF-8', (w) => assert.throws(() => w.channel.onbytes('open7', new Uint8Array([0xff]),
                                                                                   {stream: 7, offset: 2 * BLOCK, end: false}), /Invalid/),
         'refused'],
        ['a block out of order', (w) => assert.throws(() => w.channel.onbytes('open7', new Uint8Array([0x41]),
                                                                               {stream: 7, offset: 1, end: false}), /Invalid/),
         'refused'],
    ];
    for (const [what, happen, answer] of cases) {
        const w = workspace();
        w.start([['Untitled', '', false]]);
        const blocks = w.stream(7, w.fileText.encoder.encode(LONG_FILE), BLOCK);
        blocks[0]();
        blocks[1]();
        const d = w.ws.active;
        const saved = w.saving.save(d, false);
        await happen(w, d);
        assert.equal(w.ws.docs.includes(d), false, what);
        assert.equal(w.ws.docs.length, 1, what + ': a document takes its place');
        assert.equal(await saved, false, what + ': the save waiting for it');
        assert.deepEqual(w.sent.filter(([m]) => m === 'save'), [], what + ': nothing saved');
        w.lifecycle.reopen();
        assert.equal(w.ws.docs.includes(d) || w.ws.docs.some((x) => x.id === 7), false, what + ': nothing to reopen');
        if (answer === 'answered') {
            // The rest comes and is let go; the application forgets the document.
            for (const b of blocks.slice(2)) b();
            assert.equal(await w.channel.onrequest('open', {id: 7, name: 'long.md', recent: []}), null, what);
            assert.ok(w.requests.some(([m, v]) => m === 'forget' && v === 7), what + ': forgotten');
        } else await assert.rejects(w.channel.onrequest('open', {id: 7, name: 'long.md', recent: []}), /Invalid/, what);
        assert.equal(w.ws.docs.some((x) => x.id === 7), false, what);
        assert.equal(w.documents.anyDirty(), false, what + ': no unsaved work to recover');
    }
});

test('a file whose first block is not UTF-8 never shows', () => {
    const w = workspace();
    w.start([['Untitled', '', false]]);
    w.channel.onbytes('open8', new Uint8Array(BLOCK).fill(0xff), {stream: 8, offset: 0, end: false});
    assert.throws(() => w.channel.onbytes('open8', new Uint8Array(BLOCK).fill(0x41), {stream: 8, offset: BLOCK, end: false}),
                  /Invalid/);
    assert.deepEqual(w.shown(), ['Untitled*']);
});

test('a save asked for while the document arrives writes the whole file once it is there', async () => {
    const w = workspace();
    w.start([['Untitled', '', false]]);
    const bytes = w.fileText.encoder.encode(LONG_FILE);
    const blocks = w.stream(7, bytes, BLOCK);
    blocks[0]();
    blocks[1]();
    const d = w.ws.active;
    const saved = w.saving.save(d, false);
    await new Promise((resolve) => setTimeout(resolve, 0));
    assert.deepEqual(w.sent, [], 'nothing sent before the whole text is there');
    for (const b of blocks.slice(2)) b();
    await w.channel.onrequest('open', {id: 7, name: 'long.md', recent: ['/files/long.md']});
    await saved;
    assert.deepEqual(w.sent.map(([m, b]) => [m, [...b]]), [['save', [...bytes]]]);
});
