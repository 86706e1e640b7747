// Words, characters and the outline's marks, read from the text alone: what the
// status line counts and the sidebar lists.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.words = (CM) => {
    const {RangeValue} = CM;

    // A Markdown line that matters to the outline: a code fence, or a heading of its level.
    class Mark extends RangeValue {
        constructor(level) { super(); this.level = level; }
        eq(other) { return other.level === this.level; }
    }
    Mark.prototype.point = true;
    const FENCE = new Mark(0);
    const HEADINGS = [1, 2, 3, 4, 5, 6].map((n) => new Mark(n));
    const HEAD = 1024; // how much of a line's start tells what it is
    const HEADING = /^(#{1,6})\s+/;
    const markOf = (start) => {
        if (/^\s*(```|~~~)/.test(start)) return FENCE;
        const h = HEADING.exec(start);
        return h ? HEADINGS[h[1].length - 1] : null;
    };

    const isSpace = (c) => c === 32 || (c >= 9 && c <= 13) || c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
        c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
    // The words that start in [from, to) of a text, line breaks counting as space.
    const wordStarts = (doc, from, to) => {
        to = Math.min(to, doc.length);
        if (to <= from) return 0;
        const at = Math.max(0, from - 1);
        const text = doc.sliceString(at, to);
        let n = 0;
        let space = from === 0 || isSpace(text.charCodeAt(0));
        for (let i = from - at; i < text.length; i++) {
            const s = isSpace(text.charCodeAt(i));
            if (!s && space) n++;
            space = s;
        }
        return n;
    };

    // The marks of the lines from `from` to `to`, in order.
    const marksOf = (doc, from, to, add) => {
        for (let pos = from; pos <= to;) {
            const line = doc.lineAt(pos);
            const mark = markOf(doc.sliceString(line.from, Math.min(line.to, line.from + HEAD)));
            if (mark) add(line.from, mark);
            pos = line.to + 1;
        }
    };

    // The words of a text read on its own: a word may start where it starts.
    const wordsIn = (text) => {
        let n = 0;
        let space = true;
        for (let i = 0; i < text.length; i++) {
            const s = isSpace(text.charCodeAt(i));
            if (!s && space) n++;
            space = s;
        }
        return n;
    };

    // Characters are code points: a surrogate pair (an emoji, say) is one. The
    // pairs of a text, and of a document's [from, to) with both halves inside,
    // so a change is counted again only around its range.
    const HIGH = /[\ud800-\udbff]/;
    const pairsIn = (text) => {
        if (!HIGH.test(text)) return 0;
        let n = 0;
        for (let i = 0; i < text.length - 1; i++) {
            if ((text.charCodeAt(i) & 0xfc00) === 0xd800 && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
                n++;
                i++;
            }
        }
        return n;
    };
    const pairsAt = (doc, from, to) => {
        from = Math.max(0, from);
        to = Math.min(doc.length, to);
        return to - from < 2 ? 0 : pairsIn(doc.sliceString(from, to));
    };

    // The outline's headings among a text's marks, skipping those inside code fences.
    const outlineIn = (doc, marks) => {
        const out = [];
        let fence = false;
        for (const c = marks.iter(); c.value; c.next()) {
            if (c.value === FENCE) fence = !fence;
            else if (!fence) {
                const line = doc.lineAt(c.from);
                const start = doc.sliceString(line.from, Math.min(line.to, line.from + HEAD));
                out.push({level: c.value.level, title: start.slice(HEADING.exec(start)[0].length), at: line.from});
            }
        }
        return out;
    };

    return {HEAD, HEADING, markOf, marksOf, wordsIn, wordStarts, pairsIn, pairsAt, outlineIn};
};
})();
