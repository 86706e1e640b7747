// What changed in the workspace, said once by the section that changed it and
// heard by those that show or keep it (the tabs, the title, recovery), so a
// section made early never reaches into one made later to redraw it.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

// The kinds of change:
//   documents  the documents, the one shown, or what one is (name, language, saved or not)
//   text       the text of the document shown
//   format     the line ending or byte-order mark of the document shown
//   caret      the selection of the document shown
//   unsaved    the unsaved work recovery keeps
const KINDS = ['documents', 'text', 'format', 'caret', 'unsaved'];

W.changes = () => {
    const heard = new Map(KINDS.map((k) => [k, []]));
    const listenersOf = (kind) => {
        const list = heard.get(kind);
        // A misspelt kind would be a change nobody hears.
        if (!list) throw new Error('no such change: ' + kind);
        return list;
    };
    // Listeners run in the order they were added; each kind named runs its own.
    const changed = (...kinds) => {
        for (const kind of kinds) for (const f of [...listenersOf(kind)]) f();
    };
    const onChange = (kind, f) => { listenersOf(kind).push(f); };
    return {changed, onChange};
};
})();
