// What a document is and holds: its state, whether it is unsaved, its format,
// its text and bytes as written, and its outline.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.documents = (ws, {fileText, words, view}) => {
    const {BOM, encoder, formatField, endingsField, writtenText} = fileText;
    const {outlineIn} = words;

    // A document: {key, id (the application's, or null), name, state, clean, language, eol, bom, plain,
    // words, marks}. `state` is the engine's state while the document is not the one shown; `clean` is the
    // text as last saved (null when it never was). `eol` is the ending new lines get; a document read with
    // mixed endings keeps each line break that differs from `eol` in its state's `endingsField`.
    const stateOf = (d) => (d === ws.active ? view.state : d.state);
    const textLength = (d) => stateOf(d).doc.length;

    // What a document was when last saved or read: its text, format and how many
    // of its breaks differ (only a choice of line ending, undone or not, changes
    // that without an edit).
    const cleanOf = (state) => ({state, doc: state.doc, format: state.field(formatField),
                                 endings: state.field(endingsField).size});
    // Remembered per state: after an undo of a large change, comparing the texts reads them whole.
    const isDirty = (d) => {
        if (d.clean === null) return true;
        const state = stateOf(d);
        if (d.dirtyOf && d.dirtyOf.state === state && d.dirtyOf.clean === d.clean) return d.dirtyOf.dirty;
        const dirty = state.field(formatField) !== d.clean.format || state.field(endingsField).size !== d.clean.endings ||
            !state.doc.eq(d.clean.doc);
        d.dirtyOf = {state, clean: d.clean, dirty};
        return dirty;
    };
    const formatOf = (d) => stateOf(d).field(formatField);
    const anyDirty = () => ws.docs.some(isDirty);
    const isEmpty = (d) => textLength(d) === 0;

    const textOf = (d) => writtenText(stateOf(d));
    // The text as it is written, with its byte-order mark.
    const fileTextOf = (d) => (formatOf(d).bom ? BOM : '') + textOf(d);
    const bytesOf = (d) => encoder.encode(fileTextOf(d));
    // The text as last read or saved, or null when it never was.
    const savedTextOf = (d) => (d.clean === null ? null
        : (d.clean.format.bom ? BOM : '') + writtenText(d.clean.state));

    // The outline's headings, skipping those inside code fences.
    const outlineOf = (d) => (d.language !== 'markdown' || d.marks === null ? []
        : outlineIn(stateOf(d).doc, d.marks));

    return {stateOf, textLength, cleanOf, isDirty, formatOf, anyDirty, isEmpty, fileTextOf, bytesOf, savedTextOf,
            outlineOf};
};
})();
