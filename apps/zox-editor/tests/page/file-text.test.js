// A file's text as the page reads and writes it: its byte-order mark, its
// line endings through edits and undo, and when it shows without colours.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('file-text');

const ft = W.fileText(CM);

// A state of a file's text as the page makes one, with the history's undo.
const stateOf = (text) => {
    const eol = ft.eolOf(text);
    return CM.EditorState.create({doc: text, extensions: [
        CM.history(), ft.formatField.init(() => ({eol, bom: false})),
        ft.isMixed(text) ? ft.endingsField.init(() => ft.endingsOf(text, eol)) : ft.endingsField, ft.keepEndings]});
};
// A state after one of the engine's commands, run as on a view of it.
const after = (command, state) => {
    let next = state;
    command({state, dispatch: (tr) => { next = tr.state; }});
    return next;
};

test('a text is written with the line breaks it was read with', () => {
    // The text, its usual ending (its first break's), and whether its breaks are of more than one kind.
    const cases = [
        ['', 'lf', false],
        ['one line', 'lf', false],
        ['a\nb\n', 'lf', false],
        ['a\r\nb\r\n', 'crlf', false],
        ['a\rb\r', 'cr', false],
        ['a\r\nb\nc\rd\r\n', 'crlf', true],
        ['a\nb\r\n', 'lf', true],
        ['\r\r\n\n', 'cr', true],
        ['\n\r', 'lf', true],
    ];
    for (const [text, eol, mixed] of cases) {
        assert.equal(ft.eolOf(text), eol, JSON.stringify(text));
        assert.equal(ft.isMixed(text), mixed, JSON.stringify(text));
        assert.equal(ft.writtenText(stateOf(text)), text, JSON.stringify(text));
    }
});

test('an edit keeps the breaks it leaves alone, and undo gives back those it took out', () => {
    const text = 'one\r\ntwo\nthree\rfour\r\n';
    // The change, and the text written after it.
    const cases = [
        [{from: 3, to: 7, insert: ' and '}, 'one and \nthree\rfour\r\n'],
        [{from: 3, to: 8, insert: ' and '}, 'one and three\rfour\r\n'],
        [{from: 7, to: 14}, 'one\r\ntwofour\r\n'],
        [{from: 0, insert: 'zero\n'}, 'zero\r\none\r\ntwo\nthree\rfour\r\n'],
    ];
    for (const [changes, written] of cases) {
        const edited = stateOf(text).update({changes}).state;
        assert.equal(ft.writtenText(edited), written, JSON.stringify(changes));
        assert.equal(ft.writtenText(after(CM.undo, edited)), text, 'undone: ' + JSON.stringify(changes));
    }
});

test('a chosen line ending is written at every break, and undo gives back the breaks that differed', () => {
    const text = 'a\r\nb\nc\rd\r\n';
    const chosen = stateOf(text).update({effects: [ft.setFormat.of({eol: 'lf', bom: false}), ft.unifyEndings.of(null)]}).state;
    assert.equal(ft.writtenText(chosen), 'a\nb\nc\nd\n');
    const undone = after(CM.undo, chosen);
    assert.equal(ft.writtenText(undone), text);
    assert.deepEqual(undone.field(ft.formatField), {eol: 'crlf', bom: false});
    assert.equal(ft.writtenText(after(CM.redo, undone)), 'a\nb\nc\nd\n');
});

test('a file\'s byte-order mark stays in its decoded text, and bytes that are not UTF-8 are refused', () => {
    const marked = new Uint8Array([0xef, 0xbb, 0xbf, 0x68, 0x69]);
    assert.equal(ft.decoder.decode(marked), ft.BOM + 'hi');
    assert.deepEqual(ft.encoder.encode(ft.BOM + 'hi'), marked);
    assert.throws(() => ft.decoder.decode(new Uint8Array([0x68, 0xff, 0x69])));
});

test('a text with a very long line, or very long itself, shows without colours', () => {
    const line = (n) => 'x'.repeat(n);
    // The text, and whether it shows without colours.
    const cases = [
        ['short\ntext', false],
        [line(100000) + '\n' + line(100000), false],
        ['a\n' + line(100001) + '\nb', true],
        [line(100001), true],
        ['a\r' + line(100001), true],
        ['a\r\n' + line(100001) + '\r\n', true],
        [(line(99) + '\n').repeat(41943), false],
        [(line(99) + '\n').repeat(41943) + 'tails', true],
    ];
    for (const [text, plain] of cases) assert.equal(ft.isPlain(text), plain, 'length ' + text.length);
});
