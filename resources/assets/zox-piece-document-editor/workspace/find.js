// The find and replace bar, the go-to-line bar, and closing them.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.find = (ws, {el, button, view, findBar, goBar, marks}) => {
    const {CM, t} = ws;
    const {EditorView, RegExpCursor} = CM;
    const {searchChanged, matchesIn} = marks;

    // --- Find and replace ---

    // The page checks spelling where the text's setting asks, never in these fields.
    const findInput = el('input', {type: 'search', placeholder: t('find'), 'aria-label': t('find'), spellcheck: 'false'});
    const replaceInput = el('input', {type: 'text', placeholder: t('replace'), 'aria-label': t('replace'),
                                      spellcheck: 'false'});
    const caseBox = el('input', {type: 'checkbox'});
    const wordBox = el('input', {type: 'checkbox'});
    const regexBox = el('input', {type: 'checkbox'});
    const matchCount = el('span', {class: 'count', 'aria-live': 'polite'});
    const check = (box, key) => el('label', {}, box, t(key));
    const textButton = (key, onclick) => el('button', {type: 'button', text: t(key), onclick});
    // Two rows, finding and replacing, with the close button beside them; a row
    // keeps to one line and what does not fit is left out of view (a scrolling row
    // would take no clicks in this engine).
    findBar.append(
        el('div', {class: 'rows'},
           el('div', {class: 'row'}, findInput, matchCount, textButton('previous', () => findNext(true)),
              textButton('next', () => findNext(false))),
           el('div', {class: 'row'}, replaceInput, textButton('replace', () => replaceOne()),
              textButton('replace_all', () => replaceAll()), check(caseBox, 'match_case'), check(wordBox, 'whole_word'),
              check(regexBox, 'regex'))),
        el('button', {type: 'button', class: 'dismiss', text: t('cancel'), onclick: () => closeBars()}));

    const query = () => {
        const text = findInput.value;
        if (!text) return null;
        let source = regexBox.checked ? text : text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
        if (wordBox.checked) source = '\\b' + source + '\\b';
        try {
            return new RegExp(source, caseBox.checked ? 'g' : 'gi');
        } catch (e) {
            return undefined; // an invalid pattern
        }
    };

    const selection = () => view.state.selection.main;
    const queryOf = (q) => {
        ws.searchQuery = q ? new RegExp(q.source, q.flags) : null;
    };

    // The bar's count: "n Matches", or "i/n Matches" while a match is selected.
    const showCount = () => {
        const q = query();
        if (q === undefined) { matchCount.textContent = t('invalid'); return; }
        if (!q) { matchCount.textContent = ''; return; }
        queryOf(q);
        const {from, to} = selection();
        let n = 0;
        let current = 0;
        matchesIn(view.state, 0, view.state.doc.length, (f, t) => {
            n++;
            if (!current && f === from && t === to) current = n;
        });
        matchCount.textContent = (current ? current + '/' : '') + n + ' ' + t('matches');
    };

    const selectMatch = (m) => {
        ws.currentMatch = m;
        view.dispatch({selection: {anchor: m.from, head: m.to}, effects: [searchChanged.of(null),
                       EditorView.scrollIntoView(m.from, {y: 'nearest', yMargin: 40})]});
    };
    const clearMatches = () => {
        ws.searchQuery = null;
        ws.currentMatch = null;
        view.dispatch({effects: searchChanged.of(null)});
    };

    // The first match from `from` on, or the last one before `before`.
    const firstFrom = (from) => {
        let found = null;
        matchesIn(view.state, from, view.state.doc.length, (f, t) => { found = {from: f, to: t}; return false; });
        return found;
    };
    const lastBefore = (before) => {
        let found = null;
        matchesIn(view.state, 0, view.state.doc.length, (f, t) => {
            if (f >= before) return false;
            found = {from: f, to: t};
            return true;
        });
        return found;
    };

    // Marks every match and selects the first one from `start` on, wrapping around.
    const search = (start) => {
        const q = query();
        ws.currentMatch = null;
        queryOf(q || null);
        if (q) {
            const m = firstFrom(start) || firstFrom(0);
            if (m) selectMatch(m);
            else view.dispatch({effects: searchChanged.of(null)});
        } else view.dispatch({effects: searchChanged.of(null)});
        showCount();
    };

    const findNext = (backwards) => {
        const q = query();
        if (!q) return;
        queryOf(q);
        const m = backwards ? lastBefore(selection().from) || lastBefore(view.state.doc.length + 1)
            : firstFrom(selection().to) || firstFrom(0);
        if (!m) return;
        selectMatch(m);
        showCount();
    };

    const replaceOne = () => {
        const q = query();
        if (!q) return;
        queryOf(q);
        const m = firstFrom(selection().from);
        if (m) view.dispatch({changes: {from: m.from, to: m.to, insert: replaceInput.value},
                              selection: {anchor: m.from + replaceInput.value.length}, userEvent: 'input.replace'});
        search(selection().to);
    };

    const replaceAll = () => {
        const q = query();
        if (!q) return;
        queryOf(q);
        const changes = [];
        const insert = replaceInput.value;
        const state = view.state;
        const c = new RegExpCursor(state.doc, q.source, {ignoreCase: q.flags.includes('i')});
        while (!c.next().done) if (c.value.to > c.value.from) changes.push({from: c.value.from, to: c.value.to, insert});
        if (changes.length) view.dispatch({changes, userEvent: 'input.replace.all'});
        search(selection().from);
    };

    findInput.addEventListener('input', () => search(selection().from));
    findInput.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') { e.preventDefault(); findNext(e.shiftKey); }
    });
    for (const box of [caseBox, wordBox, regexBox]) box.addEventListener('change', () => search(selection().from));

    const showFind = () => {
        goBar.hidden = true;
        findBar.hidden = false;
        const {from, to} = selection();
        const selected = to - from <= 1000 ? view.state.sliceDoc(from, to) : '';
        if (selected && !selected.includes('\n')) findInput.value = selected;
        findInput.focus();
        findInput.select();
        search(selection().from);
    };

    // --- Go to line ---

    const goInput = el('input', {type: 'text', inputmode: 'numeric', placeholder: t('line') + ':' + t('column'),
                                 'aria-label': t('go_to'), spellcheck: 'false'});
    const goTo = () => {
        const [line, column] = goInput.value.split(':').map((p) => parseInt(p, 10));
        if (!Number.isFinite(line)) return;
        const doc = view.state.doc;
        const at = doc.line(Math.min(doc.lines, Math.max(1, line)));
        const pos = at.from + Math.min(at.length, Number.isFinite(column) ? Math.max(0, column - 1) : 0);
        view.dispatch({selection: {anchor: pos}, effects: EditorView.scrollIntoView(pos, {y: 'nearest', yMargin: 80})});
        closeBars();
    };
    goInput.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') { e.preventDefault(); goTo(); }
    });
    goBar.append(el('span', {text: t('go_to')}), goInput, button('go', goTo));

    const showGoTo = () => {
        findBar.hidden = true;
        goBar.hidden = false;
        goInput.value = String(view.state.doc.lineAt(selection().head).number);
        goInput.focus();
        goInput.select();
    };

    const hideBars = () => {
        findBar.hidden = true;
        goBar.hidden = true;
        clearMatches();
    };
    const closeBars = () => {
        hideBars();
        view.focus();
    };
    // Escape closes a bar from any of its controls, and goes no further.
    for (const bar of [findBar, goBar]) {
        bar.addEventListener('keydown', (e) => {
            if (e.key !== 'Escape') return;
            e.preventDefault();
            e.stopPropagation();
            closeBars();
        });
    }

    return {showFind, showGoTo, hideBars, closeBars, showCount};
};
})();
