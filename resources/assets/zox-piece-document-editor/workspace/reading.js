// Each document's words, characters and outline marks: read whole as it opens, at once or
// in slices between frames, then kept up to date through each change.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.reading = (ws, {words, stateOf}) => {
    const {RangeSetBuilder} = ws.CM;
    const {HEAD, markOf, marksOf, wordsIn, wordStarts, pairsIn, pairsAt} = words;

    // Documents up to this many lines have their words and outline read as they
    // open; a larger one is read just after its first paint.
    const READ_AT_ONCE = 20000;

    // Words and marks of the whole text, line by line: at once for a short
    // document; a larger one is read in slices between frames, so it shows and
    // takes keys first. It reads the text as it was when reading began, and the
    // changes made meanwhile are taken in at the end.
    const READ_SLICE_MS = 8;
    const MANY_CHANGES = 2000;
    const LARGE_CHANGE = 1 << 20;
    const readSlice = (d, budget) => {
        const r = d.reading;
        if (!ws.docs.includes(d) || !r) return;
        r.timer = null;
        const until = performance.now() + budget;
        let n = 0;
        for (let line = r.lines.next(); !line.done; line = r.lines.next()) {
            const text = line.value;
            r.words += wordsIn(text);
            r.pairs += pairsIn(text);
            const mark = markOf(text.length > HEAD ? text.slice(0, HEAD) : text);
            if (mark) r.marks.add(r.pos, r.pos, mark);
            r.pos += text.length + 1;
            if ((++n & 511) === 0 && performance.now() > until) {
                r.timer = setTimeout(() => readSlice(d, READ_SLICE_MS), 0);
                return;
            }
        }
        d.reading = null;
        d.words = r.words;
        d.pairs = r.pairs;
        d.marks = r.marks.finish();
        if (r.changes) follow(d, {startState: {doc: r.doc}, state: {doc: stateOf(d).doc}, changes: r.changes});
        if (d === ws.active && r.sliced) ws.changed('documents');
    };
    const readSoon = (d) => {
        stopReading(d);
        const doc = stateOf(d).doc;
        d.words = d.marks = d.pairs = null;
        d.reading = {doc, lines: doc.iterLines(), pos: 0, words: 0, pairs: 0, marks: new RangeSetBuilder(), changes: null,
                     timer: null, sliced: doc.lines > READ_AT_ONCE};
        if (!d.reading.sliced) readSlice(d, Infinity);
        else d.reading.timer = setTimeout(() => requestAnimationFrame(() => setTimeout(() => readSlice(d, READ_SLICE_MS), 0)), 0);
    };
    const stopReading = (d) => {
        if (d.reading) clearTimeout(d.reading.timer);
        d.reading = null;
    };

    // Takes a change of the shown document into its words and marks: only the
    // changed ranges are read again.
    const follow = (d, u) => {
        if (d.reading) {
            d.reading.changes = d.reading.changes ? d.reading.changes.compose(u.changes) : u.changes;
            return;
        }
        if (d.words === null) return;
        // A change at very many places, such as an indent of every line, is read
        // again in slices rather than range by range under the key.
        let ranges = 0;
        let size = 0;
        u.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
            ranges++;
            size += toA - fromA + toB - fromB;
        });
        if (ranges > MANY_CHANGES || size > LARGE_CHANGE) {
            readSoon(d);
            return;
        }
        const before = u.startState.doc;
        const after = u.state.doc;
        d.marks = d.marks.map(u.changes);
        u.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
            d.words += wordStarts(after, fromB, toB + 1) - wordStarts(before, fromA, toA + 1);
            // A pair may be split or joined at either edge of the change.
            d.pairs += pairsAt(after, fromB - 1, toB + 1) - pairsAt(before, fromA - 1, toA + 1);
            // Marks stand at line starts: one mapped inside a changed line (text
            // typed before a heading's marks, or its line joined onto the one
            // above) is stale, so the whole of each changed line is read again.
            const from = after.lineAt(fromB).from;
            const to = after.lineAt(toB).to;
            const add = [];
            marksOf(after, from, toB, (at, mark) => add.push(mark.range(at)));
            d.marks = d.marks.update({filterFrom: from, filterTo: to, filter: (f) => f < from || f > to, add});
        });
    };

    return {readSoon, stopReading, follow};
};
})();
