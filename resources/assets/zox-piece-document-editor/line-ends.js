// Home and End for a CodeMirror view, shared by the document editor and the
// editor application's workspace.
(() => {
'use strict';

window.ZoxLineEnds = (CM) => {
    const {EditorSelection} = CM;

    // Home and End go to the ends of the row the cursor is on in the text's
    // order. The engine finds a wrapped row's end at its visual edge, which in a
    // row ending in a run of the other direction (French ending in Arabic) is
    // that run's far end: typing would land before the Arabic word. A row holds
    // one stretch of the line, so its last position is the last whose caret sits
    // on the row.
    const rowEnd = (v, r, forward) => {
        const line = v.state.doc.lineAt(r.head);
        const side = forward ? -1 : 1;
        const row = v.coordsAtPos(r.head, r.assoc || side);
        const onRow = (pos) => {
            const c = v.coordsAtPos(pos, side);
            return c && c.top < row.bottom - 1 && c.bottom > row.top + 1;
        };
        const end = forward ? line.to : line.from;
        if (!row || onRow(end)) return end;
        let inside = r.head, outside = end; // the boundary lies between them
        while (Math.abs(outside - inside) > 1) {
            const mid = (inside + outside) >> 1;
            if (onRow(mid)) inside = mid;
            else outside = mid;
        }
        return inside;
    };
    // As the engine's own: a second press at a row's end goes to the line's, and
    // Home stops first after the indentation.
    const lineBoundary = (v, r, forward) => {
        const line = v.state.doc.lineAt(r.head);
        const end = forward ? line.to : line.from;
        let at = rowEnd(v, r, forward);
        if (at === r.head && at !== end) at = end;
        if (!forward && at === line.from && line.length) {
            const space = /^\s*/.exec(v.state.sliceDoc(at, Math.min(at + 100, line.to)))[0].length;
            if (space && r.head !== at + space) at += space;
        }
        return at;
    };
    const toLineBoundary = (forward, extend) => (v) => {
        const ranges = v.state.selection.ranges.map((r) => {
            const at = lineBoundary(v, r, forward);
            return extend ? EditorSelection.range(r.anchor, at, forward ? -1 : 1)
                          : EditorSelection.cursor(at, forward ? -1 : 1);
        });
        const selection = EditorSelection.create(ranges, v.state.selection.mainIndex);
        // Taken even where nothing moves: the engine's own would move off the end.
        if (!selection.eq(v.state.selection)) v.dispatch({selection, scrollIntoView: true, userEvent: 'select'});
        return true;
    };
    return [
        {key: 'Home', run: toLineBoundary(false, false), shift: toLineBoundary(false, true), preventDefault: true},
        {key: 'End', run: toLineBoundary(true, false), shift: toLineBoundary(true, true), preventDefault: true},
    ];
};
})();
