// Marks over the text in view: every match of the search, the current one
// apart, and the user's highlighted names as whole words.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.marks = (ws, {patterns}) => {
    const {StateEffect, Decoration, ViewPlugin, RangeSetBuilder, RegExpCursor, MatchDecorator} = ws.CM;

    const MATCH_LIMIT = 100000;

    // --- Search marks: every match in view, and the current one ---

    const searchChanged = StateEffect.define();
    const matchMark = Decoration.mark({class: 'cm-search-match'});
    const currentMarkDeco = Decoration.mark({class: 'cm-search-current'});
    const matchesIn = (state, from, to, each) => {
        if (!ws.searchQuery) return;
        const c = new RegExpCursor(state.doc, ws.searchQuery.source, {ignoreCase: ws.searchQuery.flags.includes('i')}, from, to);
        for (let n = 0; n < MATCH_LIMIT && !c.next().done;) {
            if (c.value.to > c.value.from) {
                n++;
                if (each(c.value.from, c.value.to) === false) return;
            }
        }
    };
    const searchMarks = ViewPlugin.fromClass(class {
        constructor(v) { this.decorations = this.build(v); }
        update(u) {
            if (u.docChanged || u.viewportChanged || u.transactions.some((tr) => tr.effects.some((e) => e.is(searchChanged))))
                this.decorations = this.build(u.view);
        }
        build(v) {
            const b = new RangeSetBuilder();
            if (!ws.searchQuery) return b.finish();
            const current = ws.currentMatch;
            for (const {from, to} of v.visibleRanges) {
                matchesIn(v.state, from, to, (f, t) => {
                    if (current && f === current.from && t === current.to) b.add(f, t, currentMarkDeco);
                    b.add(f, t, matchMark);
                });
            }
            return b.finish();
        }
    }, {decorations: (p) => p.decorations});

    // --- The user's highlighted names, as whole words, in the text in view ---

    const highlightMark = Decoration.mark({class: 'cm-highlight'});
    const highlightsOf = () => {
        if (!ws.settings.highlights.length) return [];
        const names = [...ws.settings.highlights].sort((a, b) => b.length - a.length).map(patterns.escaped).join('|');
        const decorator = new MatchDecorator({
            regexp: new RegExp(patterns.wholeWord(names, true), patterns.FLAGS),
            decoration: highlightMark,
        });
        return ViewPlugin.define((v) => ({
            decorations: decorator.createDeco(v),
            update(u) { this.decorations = decorator.updateDeco(u, this.decorations); },
        }), {decorations: (p) => p.decorations});
    };

    return {searchChanged, matchesIn, searchMarks, highlightsOf};
};
})();
