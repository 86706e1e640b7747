// What the find bar looks for and puts in: whole words in any script, the
// pattern as the search runs it, a regular expression's replacement.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {CM, W} = require('./page')('patterns');

const {wholeWord, queryFor, expand, escaped, FLAGS} = W.patterns();

// Every match of a pattern in a text, as the engine's search cursor finds them.
const found = (source, text, ignoreCase = true) => {
    const out = [];
    for (const c = new CM.RegExpCursor(CM.Text.of(text.split('\n')), source, {ignoreCase}); !c.next().done;)
        out.push(text.slice(c.value.from, c.value.to) + '@' + c.value.from);
    return out;
};

test('a whole word is not part of a longer one, in any script', () => {
    // The word, the text, what the search finds, what the highlighted names find ("$" is part of an identifier).
    const cases = [
        ['été', 'été, puis l’été', ['été@0', 'été@12'], ['été@0', 'été@12']],
        ['café', 'cafés café', ['café@6'], ['café@6']],
        ['cafe\u0301', 'cafe\u0301s cafe\u0301', ['cafe\u0301@7'], ['cafe\u0301@7']],
        ['cafe', 'cafe\u0301 cafe', ['cafe@6'], ['cafe@6']],
        ['Straße', 'Straßen Straße straße', ['Straße@8', 'straße@15'], ['Straße@8', 'straße@15']],
        ['über', 'Müller über Überweg', ['über@7'], ['über@7']],
        ['λόγος', 'λόγος λόγοςa διάλογος', ['λόγος@0'], ['λόγος@0']],
        ['東京', '東京 東京都', ['東京@0'], ['東京@0']],
        ['x1', 'x1 x12 1x1 x1', ['x1@0', 'x1@11'], ['x1@0', 'x1@11']],
        ['42', '42 142 42nd 4_2 42', ['42@0', '42@16'], ['42@0', '42@16']],
        ['id', 'id _id id_ my_id id', ['id@0', 'id@17'], ['id@0', 'id@17']],
        ['el', '$el el el$ (el)', ['el@1', 'el@4', 'el@7', 'el@12'], ['el@4', 'el@12']],
    ];
    for (const [word, text, inFind, inNames] of cases) {
        assert.deepEqual(found(wholeWord(escaped(word)), text), inFind, 'find: ' + word + ' in ' + text);
        assert.deepEqual(found(wholeWord(escaped(word), true), text), inNames, 'names: ' + word + ' in ' + text);
    }
});

test('the find field gives the pattern the search runs, or says it cannot be run', () => {
    // The text, its options, and what the search then finds in the sample (null: nothing to look for;
    // 'invalid': the search would refuse it).
    const sample = 'sqlite3_open{ Tide tide ti.de a+b cafés café \\d {x}';
    const cases = [
        ['', {}, null],
        ['tide', {}, ['Tide@14', 'tide@19']],
        ['tide', {matchCase: true}, ['tide@19']],
        ['ti.de', {}, ['ti.de@24']],
        ['a+b', {}, ['a+b@30']],
        ['\\d', {}, ['\\d@45']],
        ['{x}', {}, ['{x}@48']],
        ['sqlite3_open{', {}, ['sqlite3_open{@0']],
        ['café', {words: true}, ['café@40']],
        ['ti.de', {regex: true}, ['ti.de@24']],
        ['t[i]de', {regex: true, matchCase: true}, ['tide@19']],
        ['\\p{Lu}ide', {regex: true, matchCase: true}, ['Tide@14']],
        ['caf\\p{L}', {regex: true, words: true}, ['café@40']],
        ['sqlite3_open{', {regex: true}, 'invalid'],
        ['\\-', {regex: true}, 'invalid'],
        ['(', {regex: true}, 'invalid'],
        ['a{2', {regex: true}, 'invalid'],
        ['[', {regex: true, words: true}, 'invalid'],
        ['a)(b', {regex: true, words: true}, 'invalid'],
    ];
    for (const [text, options, expected] of cases) {
        const q = queryFor(text, options);
        const what = JSON.stringify([text, options]);
        if (expected === null) assert.equal(q, null, what);
        else if (expected === 'invalid') assert.deepEqual(q, {invalid: true}, what);
        else {
            assert.ok(q.query.flags.startsWith('g') && q.query.unicode, what);
            assert.deepEqual(found(q.query.source, sample, q.query.flags.includes('i')), expected, what);
        }
    }
    assert.equal(FLAGS, 'gu');
});

test('a highlighted name with a hyphen is a pattern the search can run', () => {
    assert.deepEqual(found(wholeWord(['line-height', 'x'].map(escaped).join('|'), true), 'line-height: x'),
                     ['line-height@0', 'x@13']);
});

test('a replacement takes the groups of its match', () => {
    // The pattern, the template, the text matched, and what replaces it.
    const cases = [
        ['(sqlite3)_(open)', '$2_$1', 'sqlite3_open', 'open_sqlite3'],
        ['(sqlite3)_(open)', '\\2_\\1', 'sqlite3_open', 'open_sqlite3'],
        ['(a)(b)', '[$&]', 'ab', '[ab]'],
        ['(a)', '$$1 costs $$', 'a', '$1 costs $'],
        ['(a)', '$$$1', 'a', '$a'],
        ['(a)', '$1$1\\1', 'a', 'aaa'],
        ['(a)', '$2 \\2 $0 \\0', 'a', '$2 \\2 $0 \\0'],
        ['(a)', '$10', 'a', 'a0'],
        ['(a)|(b)', '<$2>', 'a', '<>'],
        ['a', '$1 \\1', 'a', '$1 \\1'],
        ['a', 'plain \\n $ \\', 'a', 'plain \\n $ \\'],
        ['(?<w>a)', '$<w>', 'a', '$<w>'],
        ['(1)(2)(3)(4)(5)(6)(7)(8)(9)', '$9$8$7$6$5$4$3$2$1', '123456789', '987654321'],
    ];
    for (const [pattern, template, text, expected] of cases)
        assert.equal(expand(template, new RegExp(pattern, FLAGS).exec(text)), expected, pattern + ' ' + template);
});
