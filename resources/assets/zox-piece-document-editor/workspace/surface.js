// The text surface: one view, each document's state swapped into it, with the
// extensions every state gets (settings, syntax, keys, marks, the caret's blink).
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.surface = (ws, {parent, fileText, arrival, editing, marks, languages, follow, setFocusMode, closeBars, dismissNotice}) => {
    const {CM, t} = ws;
    const {EditorState, EditorView, Compartment, Prec, keymap} = CM;
    const {BOM, formatField, endingsField, keepEndings, isMixed, eolOf, endingsOf, isPlain} = fileText;
    const {EDITING, FORMATTING, DELETING, tab, outdent, leftToMenus, withoutControls} = editing;
    const {searchMarks, highlightsOf} = marks;
    const {syntaxFor, commentsFor} = languages;

    // GTK's default gtk-cursor-blink-time and gtk-cursor-blink-timeout.
    const BLINK_TIME = 1200;
    const BLINK_TIMEOUT = 10000;

    // The caret blinks as a GTK text field's does, and after a while with no input
    // it stands still: each blink repaints the view. While it blinks it is the
    // page's own caret, which blinks for as long as it is placed; standing still,
    // the engine's drawn caret shows instead, the page's is taken out of the
    // selection, and the first key puts it back before the key is taken.
    let blinkTimer = null;
    const stand = () => {
        if (!view.hasFocus) return;
        view.dom.classList.add('still');
        document.getSelection().removeAllRanges();
    };
    const blinkAwhile = () => {
        clearTimeout(blinkTimer);
        view.dom.classList.remove('still');
        blinkTimer = setTimeout(stand, BLINK_TIMEOUT);
    };
    const wake = () => {
        if (view.dom.classList.contains('still')) view.dispatch({selection: view.state.selection});
        blinkAwhile();
        return false;
    };

    const numbersC = new Compartment();
    const wrapC = new Compartment();
    const tabsC = new Compartment();
    const spellC = new Compartment();
    const highlightC = new Compartment();
    const syntaxC = new Compartment();
    const commentC = new Compartment();
    const lockC = new Compartment();
    const numbersOf = () => (ws.settings.numbers ? [CM.lineNumbers(), CM.highlightActiveLineGutter()] : []);
    const wrapOf = () => (ws.settings.wrap ? EditorView.lineWrapping : []);
    const tabsOf = () => [EditorState.tabSize.of(ws.settings.tabSize), CM.indentUnit.of(' '.repeat(ws.settings.tabSize))];
    const spellOf = () => EditorView.contentAttributes.of({spellcheck: ws.settings.spelling ? 'true' : 'false'});
    // The highlights' decorator is made again only when the names change.
    let highlightsMade = null;
    let highlightsExt = [];
    const highlightsNow = () => {
        const key = ws.settings.highlights.join(' ');
        if (key !== highlightsMade) {
            highlightsMade = key;
            highlightsExt = highlightsOf();
        }
        return highlightsExt;
    };
    const settingsEffects = () => [numbersC.reconfigure(numbersOf()), wrapC.reconfigure(wrapOf()),
                                   tabsC.reconfigure(tabsOf()), spellC.reconfigure(spellOf()),
                                   highlightC.reconfigure(highlightsNow())];

    // Escape goes back to one cursor, else dismisses the newest lasting notice,
    // else leaves focus mode, else closes the bars.
    const escape = (v) => {
        if (v.state.selection.ranges.length > 1) return CM.simplifySelection(v);
        if (dismissNotice()) return true;
        if (ws.focusMode) setFocusMode(false);
        else closeBars();
        return true;
    };
    const ownKeys = Prec.high(keymap.of([
        ...[...EDITING, ...FORMATTING].filter((c) => c.key).map((c) => ({key: c.key, run: c.run})),
        {key: 'Tab', run: tab},
        {key: 'Shift-Tab', run: outdent},
        {key: 'Escape', run: escape},
    ]));

    const onUpdate = EditorView.updateListener.of((u) => {
        if (u.docChanged && ws.active) {
            follow(ws.active, u);
            ws.changed('text');
        }
        // A chosen line ending or mark (or its undo) changes no text but what the tab, title and status say.
        const formatChanged = u.startState.field(formatField) !== u.state.field(formatField);
        if (!u.docChanged && formatChanged && ws.active) ws.changed('format');
        if (u.selectionSet || u.docChanged || formatChanged) blinkAwhile();
        if (u.selectionSet && !u.docChanged && !formatChanged) ws.changed('caret');
        if (u.focusChanged) {
            if (u.view.hasFocus) blinkAwhile();
            else {
                clearTimeout(blinkTimer);
                u.view.dom.classList.remove('still');
            }
        }
    });

    // Undo reaches back an afternoon of edits, not the engine's hundred steps.
    const UNDO_DEPTH = 10000;
    // Each line takes its base direction from its first strong character, as
    // GTK's text views do (an Arabic line runs from the right); the view reads
    // each drawn line's direction back for the caret and the selection. The
    // engine decides (dir=auto) on the drawn lines whose first letter or mark is
    // right to left; the others run left to right as they are. Only a line's
    // head is read: a line may be 32 MiB long, a text may have a million lines.
    const autoDirection = CM.Decoration.line({attributes: {dir: 'auto'}});
    const FIRST_STRONG = /[\p{L}\u200e\u200f\u061c]/u;
    const RIGHT_TO_LEFT = /[\u0590-\u08ff\u200f\ufb1d-\ufdff\ufe70-\ufefc\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u;
    const HEAD = 4096;
    const directionsIn = (v) => {
        const marks = new CM.RangeSetBuilder();
        for (let pos = v.viewport.from; pos <= v.viewport.to;) {
            const line = v.state.doc.lineAt(pos);
            const first = FIRST_STRONG.exec(v.state.doc.sliceString(line.from, Math.min(line.to, line.from + HEAD)));
            if (first && RIGHT_TO_LEFT.test(first[0])) marks.add(line.from, line.from, autoDirection);
            pos = line.to + 1;
        }
        return marks.finish();
    };
    const lineDirections = CM.ViewPlugin.define((v) => ({
        decorations: directionsIn(v),
        update(u) { if (u.docChanged || u.viewportChanged) this.decorations = directionsIn(u.view); },
    }), {decorations: (p) => p.decorations});

    const shared = [
        CM.history({minDepth: UNDO_DEPTH}), CM.drawSelection({cursorBlinkRate: BLINK_TIME}), CM.dropCursor(), CM.highlightSpecialChars(),
        CM.highlightActiveLine(), CM.bracketMatching(), CM.closeBrackets(), CM.indentOnInput(),
        CM.syntaxHighlighting(CM.classHighlighter), EditorState.allowMultipleSelections.of(true), withoutControls,
        ownKeys,
        keymap.of(leftToMenus([...CM.closeBracketsKeymap, ...DELETING, ...window.ZoxLineEnds(CM), ...CM.defaultKeymap, ...CM.historyKeymap])),
        keepEndings, searchMarks, onUpdate, EditorView.domEventHandlers({keydown: wake, compositionstart: wake}),
        EditorView.contentAttributes.of({'aria-label': t('editor')}),
        lineDirections, EditorView.perLineTextDirection.of(true),
    ];
    const extensionsFor = (d, format, endings) => [
        numbersC.of(numbersOf()), wrapC.of(wrapOf()), tabsC.of(tabsOf()), spellC.of(spellOf()),
        highlightC.of(highlightsNow()), syntaxC.of(syntaxFor(d)), commentC.of(commentsFor(d)),
        lockC.of(d.loading ? arrival.locked : []),
        formatField.init(() => format), endings ? endingsField.init(() => endings) : endingsField, shared];

    const view = new EditorView({parent});

    // The toolkit's Edit > Select All runs the page's select-all, which starts a
    // selection on the drawn lines (the editor makes its own selections, so
    // nothing else does): the editor takes it as selecting the whole document.
    let pressed = false;
    view.contentDOM.addEventListener('pointerdown', () => { pressed = true; });
    window.addEventListener('pointerup', () => { pressed = false; }, true);
    view.contentDOM.addEventListener('selectstart', (e) => {
        if (pressed) return;
        e.preventDefault();
        CM.selectAll(view);
    });

    // A state of the text as read, with what the document learns from it: its
    // byte-order mark, its line ending, and whether it shows without colours.
    const stateFrom = (d, text) => {
        const bom = text.startsWith(BOM);
        if (bom) text = text.slice(1);
        const format = {eol: eolOf(text), bom};
        // A document that arrives shows without colours until all of it is there.
        d.plain = !!d.loading || isPlain(text);
        return EditorState.create({doc: text, extensions: extensionsFor(d, format,
                                                                       isMixed(text) ? endingsOf(text, format.eol) : null)});
    };

    // Applied to whichever of the view or the kept state holds the document.
    const update = (d, spec) => {
        if (d === ws.active) view.dispatch(spec);
        else d.state = d.state.update(spec).state;
    };
    // A document that has arrived whole: its language and colours, and the user's edits.
    const settle = (d, language, plain) => {
        d.language = language;
        d.plain = plain;
        update(d, {effects: [syntaxC.reconfigure(syntaxFor(d)), commentC.reconfigure(commentsFor(d)),
                             lockC.reconfigure([])]});
    };

    const setLanguage = (d, language) => {
        d.language = language;
        const effects = [syntaxC.reconfigure(syntaxFor(d)), commentC.reconfigure(commentsFor(d))];
        if (d === ws.active) view.dispatch({effects});
        else d.state = d.state.update({effects}).state;
        ws.changed('documents');
    };
    // Documents opened before the languages were read in get their colours now.
    languages.arrived(() => {
        for (const d of ws.docs) {
            const syntax = syntaxFor(d);
            if (Array.isArray(syntax) && !syntax.length) continue;
            const effects = syntaxC.reconfigure(syntax);
            if (d === ws.active) view.dispatch({effects});
            else if (d.state) d.state = d.state.update({effects}).state;
        }
    });

    return {view, settingsEffects, stateFrom, setLanguage, settle};
};
})();
