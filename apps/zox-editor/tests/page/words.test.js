// What the status line counts and the sidebar outlines: the words and headings
// of a document as it is read whole, and as they are kept through its edits.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('words', 'reading');

const words = W.words(CM);
const {wordsIn, outlineIn} = words;

// Documents read as the page reads them: whole as they open (in slices
// between frames when they are long), and through each change after.
globalThis.requestAnimationFrame = (f) => setTimeout(f, 0);
const ws = {CM, docs: [], active: null};
const reading = W.reading(ws, {words, stateOf: (d) => d.state, render: () => {}});
const opened = (text) => {
    const d = {state: CM.EditorState.create({doc: text}), words: null, marks: null, reading: null};
    ws.docs.push(d);
    reading.readSoon(d);
    return d;
};
// An edit of the shown document: its state is the new one when the page follows it.
const edit = (d, changes) => {
    const tr = d.state.update({changes});
    d.state = tr.state;
    reading.follow(d, tr);
};
const outline = (d) => outlineIn(d.state.doc, d.marks).map((h) => [h.level, h.title, h.at]);
const whenRead = async (d) => {
    while (d.reading) await new Promise((r) => setTimeout(r, 1));
};
const readAgain = async (d) => {
    const again = opened(d.state.doc.toString());
    await whenRead(again);
    ws.docs.splice(ws.docs.indexOf(again), 1);
    return again;
};

test('words are what lies between spaces of any kind', () => {
    // The text, and its words.
    const cases = [
        ['', 0],
        ['one', 1],
        ['  one  two  ', 2],
        ['one\ttwo\nthree\r\nfour\ffive\vsix', 6],
        ['no\u00a0break\u2003em\u3000ideographic\u202fnarrow\u205fmath\u1680ogham', 7],
        ['\ufeffmarked', 1],
        ['line\u2028paragraph\u2029end', 3],
        ['zero\u200bwidth', 1],
        ['don\u2019t stop-me now!', 3],
        ['\u540d\u524d \ud83d\ude00 x', 3],
    ];
    for (const [text, n] of cases) {
        assert.equal(wordsIn(text), n, JSON.stringify(text));
        assert.equal(opened(text).words, n, 'read whole: ' + JSON.stringify(text));
    }
});

test('the outline lists the headings with their level, title and line, none inside a code fence', () => {
    // The text, and its outline as [level, title, offset of the line].
    const cases = [
        ['# One\n## Two\ntext\n###### Six\n####### Seven\n#NoSpace\n #Indented\n',
         [[1, 'One', 0], [2, 'Two', 6], [6, 'Six', 18]]],
        ['# A\n```\n# not\n```\n# B\n', [[1, 'A', 0], [1, 'B', 18]]],
        ['~~~js\n# not\n~~~\n  ```\n# not\n   ```\n## C', [[2, 'C', 35]]],
        ['```\n# left open to the end\n', []],
        ['#   Spaced   title  \n#\tTab\n# ', [[1, 'Spaced   title  ', 0], [1, 'Tab', 21], [1, '', 27]]],
        ['# ' + 'x'.repeat(3000), [[1, 'x'.repeat(1022), 0]]],
        ['plain text\nno headings', []],
    ];
    for (const [text, want] of cases) assert.deepEqual(outline(opened(text)), want, JSON.stringify(text.slice(0, 60)));
});

// A small generator of seeded numbers, so a failing edit can be replayed.
const seeded = (seed) => () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const PIECES = ['a', 'word ', ' ', '  ', '\n', '\n\n', '# ', '## Title', '```', '~~~\n', '\t', '\u00a0', 'x y z', '#'];
// Changes at one to a few places of a text of `length`, each replacing a stretch with pieces.
const changesOf = (random, length, pieces = PIECES) => {
    const changes = [];
    let at = 0;
    for (let n = 1 + Math.floor(random() * 3); n > 0 && at <= length; n--) {
        const from = at + Math.floor(random() * (length - at + 1));
        const to = Math.min(length, from + Math.floor(random() * 6));
        let insert = '';
        for (let k = Math.floor(random() * 3); k > 0; k--) insert += pieces[Math.floor(random() * pieces.length)];
        changes.push({from, to, insert});
        at = to + 1;
    }
    return changes;
};

test('words and outline kept through edits are those of the text read again', async () => {
    const random = seeded(7);
    const d = opened('# Notes\n\nSome words here.\n\n```\n# in code\n```\n## After\n');
    for (let step = 0; step < 3000; step++) {
        const before = d.state.doc.toString();
        const changes = changesOf(random, d.state.doc.length);
        edit(d, changes);
        const again = await readAgain(d);
        const what = 'step ' + step + ': ' + JSON.stringify(before) + ' with ' + JSON.stringify(changes);
        assert.equal(d.words, again.words, what);
        assert.deepEqual(outline(d), outline(again), what);
    }
});

// What the status line shows as characters: code points, a lone half of a pair counting as one.
const characters = (d) => d.state.doc.length - d.pairs;
const codePoints = (text) => [...text].length;

test('characters are code points: an emoji or other astral character is one', () => {
    // The text, and its characters.
    const cases = [
        ['', 0],
        ['abc', 3],
        ['\u{1F600}', 1],
        ['\u{1F468}\u200d\u{1F469}\u200d\u{1F467}', 5], // a family: three people, two joiners
        ['L\u00e0 o\u00f9 l\u2019\u00e9t\u00e9 na\u00eft, \u00e7a br\u00fble\u00a0!', 28],
        ['e\u0301', 2], // a letter and its combining accent
        ['\u{1F600}\n\u{1F601}\r\n\u{1D11E}', 5], // line breaks count, CRLF as one
        ['\u540d\u524d \u{20BB7}', 4],
        ['\ud83d', 1],
        ['\ude00\ud83d', 2], // halves in the wrong order are no pair
        ['x'.repeat(5000) + '\u{1F600}'.repeat(5000), 10000],
    ];
    for (const [text, n] of cases) {
        const d = opened(text);
        assert.equal(characters(d), n, JSON.stringify(text.slice(0, 40)));
        assert.equal(characters(d), codePoints(d.state.doc.toString()), 'as read: ' + JSON.stringify(text.slice(0, 40)));
    }
});

test('characters kept through edits, across and inside surrogate pairs, are those of the text read again', async () => {
    const random = seeded(11);
    const pieces = ['\u{1F600}', '\ud83d', '\ude00', 'a', '\n', '\u00e9', '\u{1F44D}\u{1F3FD}'];
    const d = opened('\u{1F600}a\u{1F601}\n\u00e9\u{1F602}\u{1F603}');
    for (let step = 0; step < 3000; step++) {
        const before = d.state.doc.toString();
        const changes = changesOf(random, d.state.doc.length, pieces);
        edit(d, changes);
        const what = 'step ' + step + ': ' + JSON.stringify(before) + ' with ' + JSON.stringify(changes);
        assert.equal(characters(d), codePoints(d.state.doc.toString()), what);
        assert.equal(d.pairs, (await readAgain(d)).pairs, what);
    }
    // A pair split by a key between its halves, joined again, halved and made whole.
    const s = opened('\ud83d\ude00');
    for (const [changes, n] of [[[{from: 1, insert: 'x'}], 3], [[{from: 1, to: 2}], 1], [[{from: 0, to: 1}], 1],
                                [[{from: 1, insert: 'y'}], 2], [[{from: 0, insert: '\ud83d'}], 2],
                                [[{from: 1, to: 3}], 1]]) {
        edit(s, changes);
        assert.equal(characters(s), n, JSON.stringify(s.state.doc.toString()));
    }
});

test('a heading line typed into before its marks, or joined onto the line above, leaves the outline', async () => {
    for (const changes of [[{from: 2, insert: 'x'}], [{from: 1, to: 2}]]) {
        const d = opened('a\n# Heading\nb\n');
        edit(d, changes);
        assert.deepEqual(outline(d), outline(await readAgain(d)), JSON.stringify(changes));
    }
});

test('an edit at very many places is read again whole', async () => {
    const lines = Array.from({length: 3000}, (_, i) => (i % 100 === 0 ? '# Part ' + i : 'line ' + i));
    const d = opened(lines.join('\n'));
    const starts = [];
    for (let i = 0, at = 0; i < lines.length; at += lines[i].length + 1, i++) starts.push(at);
    edit(d, starts.map((from) => ({from, insert: 'x '})));
    const again = await readAgain(d);
    assert.equal(d.words, again.words);
    assert.deepEqual(outline(d), outline(again));
});

test('a long document read in slices takes in the edits made meanwhile', async () => {
    const lines = Array.from({length: 60000}, (_, i) => (i % 1000 === 0 ? '## Part ' + i : 'a line of words ' + i));
    const d = opened(lines.join('\n'));
    assert.notEqual(d.reading, null, 'read in slices');
    assert.equal(d.words, null, 'no words shown before they are read');
    edit(d, [{from: 0, insert: '# Title\n'}, {from: 20, to: 30, insert: ' more words '}]);
    edit(d, [{from: d.state.doc.length, insert: '\n## End'}]);
    assert.equal(d.pairs, null, 'no characters shown before they are read');
    edit(d, [{from: 5, insert: '\u{1F600}\u{1F601}'}]);
    await whenRead(d);
    const again = await readAgain(d);
    assert.equal(d.words, again.words);
    assert.deepEqual(outline(d), outline(again));
    assert.equal(outline(d).length, 62);
    assert.equal(d.pairs, 2);
    assert.equal(characters(d), codePoints(d.state.doc.toString()));
});
