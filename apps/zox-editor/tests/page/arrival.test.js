// A file's text taken block by block: whatever the blocks' edges split (a
// character's bytes, a CRLF, the byte-order mark), the document that grows
// from them writes the file's bytes back, and appending is no edit.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('file-text', 'arrival');

const ft = W.fileText(CM);
const arrival = W.arrival(CM, ft);

// A loading document's state as the page makes one: empty, with history and
// the lock, before any block.
const emptyState = () => CM.EditorState.create({doc: '', extensions: [
    CM.history(), ft.formatField, ft.endingsField, ft.keepEndings, arrival.locked]});

// The state grown from `bytes` cut into blocks at `cuts`.
const grown = (bytes, cuts) => {
    const a = arrival.assembly();
    let state = emptyState();
    let from = 0;
    for (const to of [...cuts, bytes.length]) {
        state = state.update(arrival.appendSpec(state, a.push(bytes.subarray(from, to)))).state;
        from = to;
    }
    return state.update(arrival.appendSpec(state, a.end())).state;
};
const written = (state) => ft.encoder.encode((state.field(ft.formatField).bom ? ft.BOM : '') + ft.writtenText(state));

test('a text grown from blocks cut anywhere writes back the bytes it was read from', () => {
    // Texts with a mark, mixed breaks, CRLFs and characters of two to four bytes.
    const texts = [
        '',
        'one line',
        'a\nb\n',
        'a\r\nb\r\n',
        'a\rb\r',
        '\ufeffmarked\r\nlines\r\n',
        '\ufeff',
        'a\r\nb\nc\rd\r\n',
        '\r\r\n\n\r',
        'no break until here é ✓ 𝄞\r\nthen\nmixed\r',
        '\ufeff\n\r\n\r',
    ];
    for (const text of texts) {
        const bytes = ft.encoder.encode(text);
        const expected = ft.decoder.decode(bytes);
        const usual = ft.eolOf(expected.startsWith(ft.BOM) ? expected.slice(1) : expected);
        // Every single cut, and every byte its own block.
        const cutsList = [[], ...[...Array(bytes.length + 1).keys()].map((i) => [i]),
                          [...Array(bytes.length).keys()].slice(1)];
        for (const cuts of cutsList) {
            const state = grown(bytes, cuts);
            const what = JSON.stringify(text) + ' cut at ' + JSON.stringify(cuts);
            assert.deepEqual(written(state), bytes, what);
            assert.equal(state.field(ft.formatField).eol, usual, what);
            assert.equal(state.field(ft.formatField).bom, text.startsWith('\ufeff'), what);
            // The same state as one read whole: its text and the breaks that differ.
            const whole = expected.startsWith(ft.BOM) ? expected.slice(1) : expected;
            assert.equal(state.doc.toString(), CM.EditorState.create({doc: whole}).doc.toString(), what);
            assert.equal(state.field(ft.endingsField).size, ft.isMixed(whole) ? ft.endingsOf(whole, usual).size : 0, what);
        }
    }
});

test('bytes that are not UTF-8 are refused, also when their sequence is cut or left open at the end', () => {
    // The blocks of a stream, and whether it is refused.
    const cases = [
        [[[0x68, 0xff, 0x69]], true],
        [[[0x68, 0xe2], [0x9c, 0x93]], false],
        [[[0x68, 0xe2], [0x69]], true],
        [[[0x68, 0xe2, 0x9c]], true],
        [[[0xf0, 0x9d], [0x84], [0x9e]], false],
    ];
    for (const [blocks, refused] of cases) {
        const a = arrival.assembly();
        const run = () => {
            for (const b of blocks) a.push(new Uint8Array(b));
            a.end();
        };
        if (refused) assert.throws(run, JSON.stringify(blocks));
        else assert.doesNotThrow(run, JSON.stringify(blocks));
    }
});

test('appending is not an edit: no undo step, and the user\'s edits are refused while the text arrives', () => {
    const bytes = ft.encoder.encode('first\r\nsecond\nthird\r\n');
    const state = grown(bytes, [3, 9, 15]);
    assert.equal(CM.undoDepth(state), 0);
    // An edit of the user's, and a choice of line ending: each refused.
    const refused = [
        {changes: {from: 0, insert: 'typed '}, userEvent: 'input.type'},
        {changes: {from: 0, to: 5}},
        {effects: [ft.setFormat.of({eol: 'lf', bom: false}), ft.unifyEndings.of(null)], userEvent: 'input.format'},
    ];
    for (const spec of refused) {
        const after = state.update(spec).state;
        assert.deepEqual(written(after), bytes, JSON.stringify(spec));
        assert.deepEqual(after.field(ft.formatField), state.field(ft.formatField), JSON.stringify(spec));
    }
    // A move of the caret is not an edit.
    assert.equal(state.update({selection: {anchor: 4}}).state.selection.main.head, 4);
});
