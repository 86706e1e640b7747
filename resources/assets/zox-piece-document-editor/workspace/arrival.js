// A file's text taken as its blocks arrive: decoded across the blocks' edges,
// its byte-order mark and usual line ending decided by its head, and each
// piece made a change that appends it to the document, so the first screen
// shows while the rest still comes. Appending is not an edit: it makes no undo
// step, and while a document arrives the user's own edits are refused.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.arrival = (CM, {BOM, setFormat, arrivedEndings}) => {
    const {Annotation, EditorState, Transaction} = CM;

    const ENDING = {'\n': 'lf', '\r\n': 'crlf', '\r': 'cr'};
    const SEPARATOR = {lf: '\n', crlf: '\r\n', cr: '\r'};
    const appended = Annotation.define();
    const occurrences = (text, what) => {
        let n = 0;
        for (let at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.length)) n++;
        return n;
    };

    // The assembly of one stream. `push(bytes)` and `end()` give the next piece,
    // {text, endings, format}: the text to append as the engine holds it (each
    // break one position), the breaks in it that differ from the usual one (at
    // their places in the whole engine text), and the format once it is known or
    // changes ({eol, bom}; else null). Throws on bytes that are not UTF-8.
    const assembly = () => {
        const decoder = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
        let head = true; // no text decoded yet: the mark may still come
        let bom = false;
        let eol = null; // decided by the first break
        let held = ''; // a last carriage return, which the next block may make CRLF
        let length = 0; // of the engine's text so far

        const piece = (raw, last) => {
            let format = null;
            if (head && raw.length) {
                head = false;
                if (raw.startsWith(BOM)) {
                    bom = true;
                    raw = raw.slice(1);
                    format = {eol: 'lf', bom};
                }
            }
            raw = held + raw;
            held = '';
            if (!last && raw.endsWith('\r')) {
                held = '\r';
                raw = raw.slice(0, -1);
            }
            if (eol === null) {
                const first = /\r\n|\r|\n/.exec(raw);
                if (first) {
                    eol = ENDING[first[0]];
                    format = {eol, bom};
                }
            }
            // Counted first: a piece whose breaks are all the usual kind, as in
            // most files, is passed without a walk over each break.
            const cr = occurrences(raw, '\r');
            const crlf = cr ? occurrences(raw, '\r\n') : 0;
            const lf = eol === 'lf' && !cr ? 0 : occurrences(raw, '\n') - crlf;
            if ((eol === 'lf' || eol === null) && !cr || eol === 'crlf' && cr === crlf && !lf ||
                eol === 'cr' && !crlf && !lf) {
                length += raw.length - crlf;
                return {text: raw, endings: [], format};
            }
            const endings = [];
            const breaks = /\r\n|\r|\n/g;
            let shift = 0;
            for (let m; (m = breaks.exec(raw));) {
                if (m[0] !== SEPARATOR[eol]) endings.push({at: length + m.index - shift, text: m[0]});
                shift += m[0].length - 1;
            }
            length += raw.length - shift;
            return {text: raw, endings, format};
        };

        return {
            push: (bytes) => piece(decoder.decode(bytes, {stream: true}), false),
            end: () => piece(decoder.decode(), true),
        };
    };

    // The change that appends a piece to a state's text.
    const appendSpec = (state, {text, endings, format}) => {
        const effects = [];
        if (format) effects.push(setFormat.of(format));
        if (endings.length) effects.push(arrivedEndings.of(endings));
        return {changes: text ? {from: state.doc.length, insert: text} : undefined, effects,
                annotations: [appended.of(true), Transaction.addToHistory.of(false)]};
    };

    // A document still arriving takes no edit of the user's, of its text or of
    // its format: an edit before the end would be lost or split by what comes.
    const locked = [
        EditorState.readOnly.of(true),
        EditorState.transactionFilter.of((tr) => (tr.annotation(appended) ||
            (!tr.docChanged && !tr.effects.some((e) => e.is(setFormat))) ? tr : [])),
    ];

    return {assembly, appendSpec, locked};
};
})();
