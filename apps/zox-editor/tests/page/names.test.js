// Names of documents without a file: each new one, and each brought back by
// recovery, reads differently from every document shown.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {W} = require('./page')('names');

test('a new document takes the next untitled name that no document shows', () => {
    // Names in use before each new document, and the name it gets.
    const names = W.names('Untitled');
    const steps = [
        [[], 'Untitled'],
        [['Untitled'], 'Untitled 2'],
        [['Untitled 3', 'Untitled 4', 'notes.md'], 'Untitled 5'],
        [[], 'Untitled 6'],
    ];
    for (const [taken, want] of steps) assert.equal(names.untitledName(taken), want, JSON.stringify(taken));
    // After recovery brought back "Untitled 2", the next new document is not a second one.
    const after = W.names('Untitled');
    after.untitledName([]);
    assert.equal(after.untitledName(['Untitled', 'Untitled 2']), 'Untitled 3');
});

test('documents brought back together get distinct names; files keep theirs', () => {
    const u = (name) => ({name, untitled: true});
    const f = (name) => ({name, untitled: false});
    // Documents restored, names already shown, and the names they get.
    const cases = [
        [[u('Untitled 2'), u('Untitled 2'), u('Untitled 2'), u('Untitled 2')], [],
         ['Untitled 2', 'Untitled', 'Untitled 3', 'Untitled 4']],
        [[u('Untitled'), u('Untitled 2')], ['Untitled'], ['Untitled 2', 'Untitled 3']],
        [[f('notes.md'), f('notes.md'), u('notes.md')], [], ['notes.md', 'notes.md', 'Untitled']],
        [[u('Draft'), u('Draft')], [], ['Draft', 'Untitled']],
    ];
    for (const [docs, taken, want] of cases) {
        assert.deepEqual(W.names('Untitled').distinctNames(docs, taken), want, JSON.stringify(docs));
    }
});
