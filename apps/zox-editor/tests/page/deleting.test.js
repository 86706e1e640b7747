// What Backspace and Delete take: one character as the reader sees it, what
// one caret step passes over, and the engine's ways at indentation and line ends.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('file-text', 'words', 'editing');

const {deleteTarget} = W.editing({CM}, {fileText: W.fileText(CM), words: W.words(CM)});

test('Backspace and Delete take one grapheme cluster, or join lines, or go back to the indent stop', () => {
    // The text with the caret at "|", and the text after Backspace and after Delete.
    const cases = [
        ['ab|cd', 'a|cd', 'ab|d'],
        ['ok\u{1F44D}\u{1F3FD}|', 'ok|', 'ok\u{1F44D}\u{1F3FD}|'],
        ['|\u{1F44D}\u{1F3FD}!', '|\u{1F44D}\u{1F3FD}!', '|!'],
        ['caf' + 'e\u0301|s', 'caf|s', 'caf' + 'e\u0301|'],
        ['caf|' + 'e\u0301s', 'ca|e\u0301s', 'caf|s'],
        ['e\u0323\u0308|x', '|x', 'e\u0323\u0308|'],
        ['|e\u0323\u0308x', '|e\u0323\u0308x', '|x'],
        ['\u{1F468}\u200d\u{1F469}\u200d\u{1F467}|', '|', '\u{1F468}\u200d\u{1F469}\u200d\u{1F467}|'],
        ['\u{1F1EB}\u{1F1F7}\u{1F1E9}\u{1F1EA}|', '\u{1F1EB}\u{1F1F7}|', '\u{1F1EB}\u{1F1F7}\u{1F1E9}\u{1F1EA}|'],
        ['\u2764\ufe0f|', '|', '\u2764\ufe0f|'],
        ['\u6771\u4eac|', '\u6771|', '\u6771\u4eac|'],
        ['one\n|two', 'one|two', 'one\n|wo'],
        ['one|\ntwo', 'on|\ntwo', 'one|two'],
        ['|', '|', '|'],
        ['        |x', '    |x', '        |'],
        ['      |x', '    |x', '      |'],
        ['\t\t|x', '\t|x', '\t\t|'],
    ];
    for (const [marked, afterBackspace, afterDelete] of cases) {
        const pos = marked.indexOf('|');
        const state = CM.EditorState.create({doc: marked.replace('|', ''), extensions: [CM.indentUnit.of('    ')]});
        const text = state.doc.toString();
        const back = deleteTarget(state, pos, false);
        const forward = deleteTarget(state, pos, true);
        assert.equal(text.slice(0, back) + '|' + text.slice(pos), afterBackspace, 'Backspace in ' + JSON.stringify(marked));
        assert.equal(text.slice(0, pos) + '|' + text.slice(forward), afterDelete, 'Delete in ' + JSON.stringify(marked));
    }
});
