// The settings a stored value gives, and the highlighted names a text gives.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {W} = require('./page')('settings');

const {DEFAULTS, namesOf, settingsFrom} = W.settings();

test('a stored value gives each field it holds a value that field takes, the rest as the defaults', () => {
    // The stored value, and the fields that differ from the defaults then.
    const cases = [
        [undefined, {}],
        [null, {}],
        ['sepia', {}],
        [[{theme: 'sepia'}], {}],
        [{theme: 'sepia', font: 'serif', wrap: false, numbers: false, spelling: true, tabSize: 8},
         {theme: 'sepia', font: 'serif', wrap: false, numbers: false, spelling: true, tabSize: 8}],
        [{theme: 'neon', font: 'comic', wrap: 'no', numbers: 0, spelling: 1, tabSize: 3}, {}],
        [{tabSize: '2', fontSize: '20'}, {}],
        [{fontSize: 17.5}, {fontSize: 18}],
        [{fontSize: 3}, {fontSize: 8}],
        [{fontSize: 99}, {fontSize: 40}],
        [{fontSize: NaN}, {}],
        [{fontSize: Infinity}, {}],
        [{highlightColor: '#a0b1c2', keywordColor: '#ABCDEF', stringColor: 'red'}, {highlightColor: '#a0b1c2'}],
        [{highlights: ['alpha', 'beta gamma', 'alpha', 'no!']}, {highlights: ['alpha', 'beta', 'gamma']}],
        [{highlights: 'alpha'}, {}],
        [{unknown: true, theme: 'forest'}, {theme: 'forest'}],
    ];
    for (const [value, differs] of cases)
        assert.deepEqual(settingsFrom(value), {...DEFAULTS, ...differs}, String(JSON.stringify(value)));
});

test('settings taken from a stored value are the page\'s own to change', () => {
    const first = settingsFrom({theme: 'sepia'});
    first.fontSize = 30;
    first.highlights = ['x'];
    assert.deepEqual(settingsFrom(null), DEFAULTS);
    assert.equal(settingsFrom({theme: 'sepia'}).fontSize, 14);
});

test('a highlights text gives its words, once each, as many as fit the bounds', () => {
    const long = (n, c) => Array.from({length: n}, (_, i) => c.repeat(56) + String(i).padStart(4, '0'));
    const numbered = Array.from({length: 60}, (_, i) => 'n' + i);
    // The text, and the names it gives.
    const cases = [
        ['', []],
        ['  alpha,beta ,, gamma\tdelta\n', ['alpha', 'beta', 'gamma', 'delta']],
        ['alpha alpha Alpha', ['alpha', 'Alpha']],
        ['naïve 名前 snake_case $dollar kebab-case x9', ['naïve', '名前', 'snake_case', '$dollar', 'kebab-case', 'x9']],
        ['a.b c/d (e) f', ['f']],
        ['x'.repeat(64) + ' ' + 'y'.repeat(65) + ' z', ['x'.repeat(64), 'z']],
        // At most 50 names...
        [numbered.join(' '), numbered.slice(0, 50)],
        // ...and 1,000 characters: the first name past them ends the list.
        [[...long(17, 'a'), 'z'].join(' '), long(16, 'a')],
        [12345, ['12345']],
    ];
    for (const [text, names] of cases) assert.deepEqual(namesOf(text), names, String(text).slice(0, 80));
});
