// The text as a file holds it: UTF-8 with or without a byte-order mark, its
// usual line ending and the breaks that differ, and whether it is too long to
// colour.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.fileText = (CM) => {
    const {StateEffect, StateField, RangeSet, RangeSetBuilder, RangeValue, MapMode} = CM;

    const encoder = new TextEncoder();
    // The byte-order mark stays in the decoded text, so the page knows a file had one
    // and writes it back.
    const decoder = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
    const BOM = '\ufeff';

    // A line longer than this is shown without syntax colours: parsing it would
    // hold every key and repaint for seconds. So is a text longer than
    // PLAIN_ABOVE: the parser walks its whole tree again at each key.
    const LONG_LINE = 100000;
    const PLAIN_ABOVE = 4194304;

    const SEPARATOR = {lf: '\n', crlf: '\r\n', cr: '\r'};
    const ENDING = {'\n': 'lf', '\r\n': 'crlf', '\r': 'cr'};

    // A line break other than the document's usual one. The engine keeps one
    // break between lines; the mark sits just before it and goes with it.
    class Ending extends RangeValue {
        constructor(text) { super(); this.text = text; }
        eq(other) { return other.text === this.text; }
    }
    Ending.prototype.point = true;
    Ending.prototype.startSide = 1;
    Ending.prototype.endSide = 1;
    Ending.prototype.mapMode = MapMode.TrackAfter;
    const ENDINGS = {'\r\n': new Ending('\r\n'), '\r': new Ending('\r'), '\n': new Ending('\n')};
    // Undoing a change gives back the endings of the breaks it took out.
    const restoreEndings = StateEffect.define({
        map: (list, changes) => list.map(({at, text}) => ({at: changes.mapPos(at, 1), text})),
    });
    // The breaks that differ in text appended as a file arrives, at their places after the append.
    const arrivedEndings = StateEffect.define();
    // The document's line ending and byte-order mark, {eol, bom}: changed as an
    // edit is, so undo gives them back. Choosing a line ending writes it at every
    // break (`unifyEndings`); undo gives back the breaks that differed.
    const setFormat = StateEffect.define();
    const unifyEndings = StateEffect.define();
    const formatField = StateField.define({
        create: () => ({eol: 'lf', bom: false}),
        update: (format, tr) => {
            for (const e of tr.effects) if (e.is(setFormat)) format = e.value;
            return format;
        },
    });
    const endingsField = StateField.define({
        create: () => RangeSet.empty,
        update: (set, tr) => {
            if (tr.docChanged) set = set.map(tr.changes);
            for (const e of tr.effects) {
                if (e.is(unifyEndings)) set = RangeSet.empty;
                else if (e.is(restoreEndings) || e.is(arrivedEndings))
                    set = set.update({add: e.value.map(({at, text}) => ENDINGS[text].range(at)), sort: true});
            }
            return set;
        },
    });
    const keepEndings = CM.invertedEffects.of((tr) => {
        const set = tr.startState.field(endingsField, false);
        if (!set) return [];
        const undo = [];
        if (tr.effects.some((e) => e.is(setFormat))) undo.push(setFormat.of(tr.startState.field(formatField)));
        const lost = [];
        if (tr.effects.some((e) => e.is(unifyEndings))) {
            for (const c = set.iter(); c.value; c.next()) lost.push({at: c.from, text: c.value.text});
        } else if (tr.docChanged && set.size) {
            tr.changes.iterChangedRanges((fromA, toA) => set.between(fromA, toA, (at, to, ending) => {
                if (at < toA) lost.push({at, text: ending.text});
            }));
        } else if (!tr.docChanged && tr.effects.some((e) => e.is(restoreEndings))) {
            // The undo of a choice of line ending: its redo makes them one again.
            undo.push(unifyEndings.of(null));
        }
        if (lost.length) undo.push(restoreEndings.of(lost));
        return undo;
    });

    const occurrences = (text, what) => {
        let n = 0;
        for (let at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.length)) n++;
        return n;
    };
    // Whether a text's line breaks are of more than one kind (counted, so a large
    // file of one kind makes no list).
    const isMixed = (text) => {
        const cr = occurrences(text, '\r');
        if (cr === 0) return false;
        const crlf = occurrences(text, '\r\n');
        const lf = occurrences(text, '\n') - crlf;
        return [crlf, cr - crlf, lf].filter((n) => n > 0).length > 1;
    };
    const eolOf = (text) => {
        const first = /\r\n|\r|\n/.exec(text);
        return first ? ENDING[first[0]] : 'lf';
    };
    const hasLongLine = (text) => {
        const sep = text.includes('\n') ? '\n' : '\r';
        let from = 0;
        for (let at = text.indexOf(sep); at >= 0; from = at + 1, at = text.indexOf(sep, from))
            if (at - from > LONG_LINE) return true;
        return text.length - from > LONG_LINE;
    };
    // Whether a text is shown without syntax colours.
    const isPlain = (text) => text.length > PLAIN_ABOVE || hasLongLine(text);
    // Whether a state's text is shown without colours, read without joining a text far past the limit.
    const isPlainState = (state) => state.doc.length > PLAIN_ABOVE || isPlain(writtenText(state));
    // The breaks of a mixed text that differ from its usual one, at their places in the engine's text.
    const endingsOf = (text, eol) => {
        const b = new RangeSetBuilder();
        const usual = SEPARATOR[eol];
        const breaks = /\r\n|\r|\n/g;
        let shift = 0;
        for (let m; (m = breaks.exec(text));) {
            if (m[0] !== usual) b.add(m.index - shift, m.index - shift, ENDINGS[m[0]]);
            shift += m[0].length - 1;
        }
        return b.finish();
    };

    // The text of a state as it is written: its line ending at each break, but
    // where a break of its own differs.
    const writtenText = (state) => {
        const doc = state.doc;
        const eol = SEPARATOR[state.field(formatField).eol];
        const endings = state.field(endingsField);
        if (!endings.size) return doc.sliceString(0, doc.length, eol);
        const parts = [];
        let from = 0;
        for (const c = endings.iter(); c.value; c.next()) {
            parts.push(doc.sliceString(from, c.from, eol), c.value.text);
            from = c.from + 1;
        }
        parts.push(doc.sliceString(from, doc.length, eol));
        return parts.join('');
    };

    return {encoder, decoder, BOM, setFormat, unifyEndings, arrivedEndings, formatField, endingsField, keepEndings,
            isMixed, eolOf, endingsOf, isPlain, isPlainState, writtenText};
};
})();
