// The editing commands: each key, its name for assistive technology and its
// symbols; the keys left to the menus; typing that keeps control characters out.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.editing = (ws, {fileText, words}) => {
    const {CM} = ws;
    const {EditorState, EditorSelection} = CM;
    const {endingsField} = fileText;
    const {HEAD, HEADING} = words;

    // The menus send these as commands; the text leaves them alone so nothing runs twice.
    const MENU_KEYS = ['Mod-n', 'Mod-o', 'Mod-s', 'Mod-Shift-s', 'Mod-w', 'Mod-Shift-t', 'Mod-z', 'Mod-Shift-z',
                       'Mod-f', 'Mod-l', 'Mod-Shift-b', 'Mod-,'];
    const menuKey = new Set(MENU_KEYS.map((k) => k.toLowerCase()));
    const leftToMenus = (bindings) => bindings.filter((b) => !b.key || !menuKey.has(b.key.toLowerCase()));

    // Markdown marks around each selection, or taken off one already inside them;
    // an empty selection gets the marks with the cursor between them. One undo step.
    // Outside Markdown these keys do nothing, and are taken: the engine would
    // otherwise style the editable text itself.
    const wrapWith = (open, close = open) => (v) => {
        if (!ws.active || ws.active.language !== 'markdown') return true;
        const state = v.state;
        const spec = state.changeByRange((r) => {
            if (state.sliceDoc(r.from - open.length, r.from) === open && state.sliceDoc(r.to, r.to + close.length) === close)
                return {changes: [{from: r.from - open.length, to: r.from}, {from: r.to, to: r.to + close.length}],
                        range: EditorSelection.range(r.anchor - open.length, r.head - open.length)};
            return {changes: [{from: r.from, insert: open}, {from: r.to, insert: close}],
                    range: EditorSelection.range(r.anchor + open.length, r.head + open.length)};
        });
        v.dispatch(state.update(spec, {userEvent: 'input.format', scrollIntoView: true}));
        return true;
    };
    // A link: the selected text between the brackets, the cursor where its address goes.
    const insertLink = (v) => {
        if (!ws.active || ws.active.language !== 'markdown') return true;
        const state = v.state;
        const spec = state.changeByRange((r) => ({
            changes: [{from: r.from, insert: '['}, {from: r.to, insert: r.empty ? ']()' : ']('}, ...(r.empty ? [] : [{from: r.to, insert: ')'}])],
            range: EditorSelection.cursor(r.empty ? r.from + 1 : r.to + 3),
        }));
        v.dispatch(state.update(spec, {userEvent: 'input.format', scrollIntoView: true}));
        return true;
    };
    // Each selected line becomes a heading, or a plain line again when it is one.
    const toggleHeading = (v) => {
        if (!ws.active || ws.active.language !== 'markdown') return true;
        const state = v.state;
        const changes = [];
        let last = -1;
        for (const r of state.selection.ranges) {
            for (let pos = r.from; pos <= r.to;) {
                const line = state.doc.lineAt(pos);
                if (line.number > last) {
                    last = line.number;
                    const h = HEADING.exec(line.text.slice(0, HEAD));
                    changes.push(h ? {from: line.from, to: line.from + h[0].length} : {from: line.from, insert: '# '});
                }
                pos = line.to + 1;
            }
        }
        v.dispatch({changes, userEvent: 'input.format', scrollIntoView: true});
        return true;
    };
    // A command on the lines of a large selection (Select all in a long document)
    // changes every line: the engine takes that many changes one by one for
    // seconds, so the lines are made anew and replace the block in one change, one
    // undo step still. Not where a line keeps a break of its own, which the
    // replacement would lose.
    const MANY_LINES = 20000;
    const selectedBlock = (state) => {
        if (state.selection.ranges.length !== 1) return null;
        const r = state.selection.main;
        const first = state.doc.lineAt(r.from);
        let last = state.doc.lineAt(r.to);
        if (!r.empty && r.to === last.from && last.number > first.number) last = state.doc.line(last.number - 1);
        if (last.number - first.number + 1 < MANY_LINES) return null;
        if (state.field(endingsField).size && rangesIn(state.field(endingsField), first.from, last.to)) return null;
        return {first, last, anchor: r.anchor, head: r.head};
    };
    const rangesIn = (set, from, to) => {
        let any = false;
        set.between(from, to, () => { any = true; return false; });
        return any;
    };
    // Replaces the block's lines with `lines` (texts), the selection spanning the new block as it spanned the old.
    const replaceLines = (v, block, lines, userEvent) => {
        const text = CM.Text.of(lines);
        const {first, last} = block;
        const end = first.from + text.length;
        const place = (pos) => (pos <= first.from ? pos : pos >= last.to ? pos - last.to + end : Math.min(pos, end));
        v.dispatch({changes: {from: first.from, to: last.to, insert: text},
                    selection: EditorSelection.single(place(block.anchor), place(block.head)),
                    userEvent, scrollIntoView: true});
        return true;
    };
    const blockLines = (state, block) => {
        const out = [];
        for (const it = state.doc.iterLines(block.first.number, block.last.number + 1); !it.next().done;) out.push(it.value);
        return out;
    };
    const leading = (text) => /^[ \t]*/.exec(text)[0];
    const columns = (space, tabSize) => {
        let n = 0;
        for (const c of space) n = c === '\t' ? n + tabSize - (n % tabSize) : n + 1;
        return n;
    };
    // Indent and outdent by the indent unit, as the engine's own commands do.
    const indent = (v) => {
        const block = selectedBlock(v.state);
        if (!block) return CM.indentMore(v);
        const unit = v.state.facet(CM.indentUnit);
        return replaceLines(v, block, blockLines(v.state, block).map((l) => unit + l), 'input.indent');
    };
    const outdent = (v) => {
        const block = selectedBlock(v.state);
        if (!block) return CM.indentLess(v);
        const unit = v.state.facet(CM.indentUnit).length;
        const tabSize = v.state.tabSize;
        return replaceLines(v, block, blockLines(v.state, block).map((l) => {
            const space = leading(l);
            return space ? ' '.repeat(Math.max(0, columns(space, tabSize) - unit)) + l.slice(space.length) : l;
        }), 'input.dedent');
    };
    // Line comments on or off for every selected line, as the engine's own command does: on at the
    // lines' least indent unless every line with text has one already, then off.
    const toggleComment = (v) => {
        const block = selectedBlock(v.state);
        const tokens = block && v.state.languageDataAt('commentTokens', block.first.from)[0];
        if (!block || !tokens || !tokens.line) return CM.toggleComment(v);
        const token = tokens.line;
        const lines = blockLines(v.state, block);
        let least = Infinity;
        let all = true;
        for (const l of lines) {
            const space = leading(l).length;
            if (space === l.length) continue;
            least = Math.min(least, space);
            if (!l.startsWith(token, space)) all = false;
        }
        if (least === Infinity) return true;
        const out = all
            ? lines.map((l) => {
                const at = leading(l).length;
                if (!l.startsWith(token, at)) return l;
                const end = at + token.length;
                return l.slice(0, at) + l.slice(l[end] === ' ' ? end + 1 : end);
            })
            : lines.map((l) => (leading(l).length === l.length ? l : l.slice(0, least) + token + ' ' + l.slice(least)));
        return replaceLines(v, block, out, all ? 'uncomment' : 'comment');
    };
    // Tab indents a selection and types a tab at a cursor; Shift+Tab outdents.
    const tab = (v) => (v.state.selection.ranges.some((r) => !r.empty) ? indent(v) : CM.insertTab(v));

    // Backspace and Delete take what one caret step passes over: a character as
    // the reader sees it, an emoji with its skin tone or a letter with its marks
    // (the engine's own Backspace takes the last code point only). In a line's
    // indentation Backspace goes back to the previous stop, and at a line's
    // edge either key joins the lines, as the engine's do.
    const deleteTarget = (state, pos, forward) => {
        const line = state.doc.lineAt(pos);
        const at = pos - line.from;
        const before = line.text.slice(0, at);
        if (!forward && at > 0 && at < 200 && !/[^ \t]/.test(before)) {
            if (before.endsWith('\t')) return pos - 1;
            const unit = state.facet(CM.indentUnit).length;
            const drop = columns(before, state.tabSize) % unit || unit;
            let n = 0;
            while (n < drop && before[at - 1 - n] === ' ') n++;
            return pos - n;
        }
        const target = CM.findClusterBreak(line.text, at, forward, true) + line.from;
        if (target === pos && line.number !== (forward ? state.doc.lines : 1)) return pos + (forward ? 1 : -1);
        return target;
    };
    const deleteCluster = (forward) => (v) => {
        const {state} = v;
        // Selections alone are the engine's to delete.
        if (state.readOnly || state.selection.ranges.every((r) => !r.empty)) return false;
        const spec = state.changeByRange((r) => {
            const target = r.empty ? deleteTarget(state, r.head, forward) : r.anchor;
            const from = Math.min(target, r.head);
            const to = Math.max(target, r.head);
            return from === to ? {range: r} : {changes: {from, to}, range: EditorSelection.cursor(from)};
        });
        if (spec.changes.empty) return false;
        v.dispatch(state.update(spec, {scrollIntoView: true,
                                       userEvent: forward ? 'delete.forward' : 'delete.backward'}));
        return true;
    };
    const DELETING = [
        {key: 'Backspace', run: deleteCluster(false), shift: deleteCluster(false)},
        {key: 'Delete', run: deleteCluster(true)},
    ];

    const addCursor = (v) => CM.addCursorBelow(v);
    const singleCursor = (v) => CM.simplifySelection(v);

    // key: the engine's key name; keys: the same for assistive technology; shown: its symbols.
    const EDITING = [
        {name: 'add_cursor', key: 'Mod-Alt-ArrowDown', keys: 'Control+Alt+ArrowDown', shown: '\u2303\u2325\u2193', run: addCursor},
        {name: 'single_cursor', key: null, keys: 'Escape', shown: '\u238b', run: singleCursor},
        {name: 'duplicate_line', key: 'Mod-d', keys: 'Control+D', shown: '\u2303D', run: (v) => CM.copyLineDown(v)},
        {name: 'toggle_comment', key: 'Mod-/', keys: 'Control+/', shown: '\u2303/', run: toggleComment},
        {name: 'select_all', key: 'Mod-a', keys: 'Control+A', shown: '\u2303A', run: (v) => CM.selectAll(v)},
        {name: 'indent', key: 'Mod-]', keys: 'Control+]', shown: '\u2303]', run: indent},
        {name: 'outdent', key: 'Mod-[', keys: 'Control+[', shown: '\u2303[', run: outdent},
    ];
    const FORMATTING = [
        {name: 'bold', key: 'Mod-b', keys: 'Control+B', shown: '\u2303B', run: wrapWith('**')},
        {name: 'italic', key: 'Mod-i', keys: 'Control+I', shown: '\u2303I', run: wrapWith('*')},
        {name: 'link', key: 'Mod-k', keys: 'Control+K', shown: '\u2303K', run: insertLink},
        {name: 'heading', key: 'Mod-Shift-h', keys: 'Control+Shift+H', shown: '\u2303\u21e7H', run: toggleHeading},
        {name: 'code', key: 'Mod-e', keys: 'Control+E', shown: '\u2303E', run: wrapWith('`')},
    ];
    const editCommand = (name) => [...EDITING, ...FORMATTING].find((c) => c.name === name);

    // Typing never puts a control character into the text (a key the page did not
    // take, such as Escape, can arrive as one); tabs and line breaks are typed on purpose.
    const CONTROL = /[\x00-\x08\x0b-\x1f\x7f]/;
    const CONTROLS = new RegExp(CONTROL.source, 'g');
    const withoutControls = EditorState.transactionFilter.of((tr) => {
        if (!tr.docChanged || !tr.isUserEvent('input.type')) return tr;
        let any = false;
        tr.changes.iterChanges((fromA, toA, fromB, toB, inserted) => { any = any || CONTROL.test(inserted.toString()); });
        if (!any) return tr;
        const changes = [];
        tr.changes.iterChanges((from, to, fromB, toB, inserted) => {
            const insert = inserted.toString().replace(CONTROLS, '');
            if (insert || from !== to) changes.push({from, to, insert});
        });
        if (!changes.length) return {};
        const set = tr.startState.changes(changes);
        return {changes: set, selection: tr.startState.selection.map(set, 1), scrollIntoView: true, userEvent: 'input.type'};
    });

    return {EDITING, FORMATTING, DELETING, deleteTarget, editCommand, tab, outdent, leftToMenus, withoutControls};
};
})();
