// The find and replace bar, the go-to-line bar, and closing them.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.find = (ws, {el, button, view, findBar, goBar, marks, patterns}) => {
    const {CM, t} = ws;
    const {EditorView, RegExpCursor} = CM;
    const {searchChanged} = marks;
    const {queryFor, expand} = patterns;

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

    // null: nothing to look for; {invalid: true}; or {query}.
    const query = () => queryFor(findInput.value, {regex: regexBox.checked, matchCase: caseBox.checked,
                                                    words: wordBox.checked});
    // What the matches and the marks are of: the query, or null for none.
    const useQuery = (found) => {
        ws.searchQuery = found && found.query ? found.query : null;
        return ws.searchQuery;
    };

    const selection = () => view.state.selection.main;

    const cursorOf = (doc, from = 0, to = doc.length) => {
        const q = ws.searchQuery;
        return new RegExpCursor(doc, q.source, {ignoreCase: q.flags.includes('i')}, from, to);
    };
    // The matches of the query in [from, to) of a text, none of them empty,
    // each given to `each` with its groups until it answers false.
    const eachMatch = (doc, from, to, each) => {
        if (!ws.searchQuery) return;
        for (const c = cursorOf(doc, from, to); !c.next().done;) {
            if (c.value.to > c.value.from && each(c.value.from, c.value.to, c.value.match) === false) return;
        }
    };

    // --- The count ---

    // Every match is counted, in slices between the page's events, so a long
    // text with millions of them keeps the find field quick. Every so many
    // matches the tally notes where one starts: a match's place in the count,
    // or the one before a position, is then read on from the nearest note.
    // A pattern of one line is counted a block of lines at a time, so even a
    // text with no match yields between slices.
    const SLICE_MS = 10;
    const LOOK_MS = 6;
    const NOTE_EVERY = 1024;
    const BLOCK = 1 << 16;
    // Where a block of lines from `at` ends: at a line's end, which a match of one line never crosses.
    const blockEnd = (doc, at) => doc.lineAt(Math.min(doc.length, at + BLOCK)).to;
    let tally = null; // {doc, key, n, notes, done, at, whole, cursor, timer}
    const keyOf = (q) => q.flags + '/' + q.source;
    const stopTally = () => {
        if (tally) clearTimeout(tally.timer);
        tally = null;
    };
    const runTally = (job) => {
        if (job !== tally) return;
        if (job !== tallyNow()) {
            stopTally();
            showCount();
            return;
        }
        const doc = job.doc;
        const end = performance.now() + SLICE_MS;
        while (job.cursor || job.at <= doc.length) {
            if (!job.cursor) {
                const to = job.whole ? doc.length : blockEnd(doc, job.at);
                job.cursor = cursorOf(doc, job.at, to);
                job.at = to + 1;
            }
            const c = job.cursor;
            for (;;) {
                if (c.next().done) {
                    job.cursor = null;
                    break;
                }
                if (c.value.to === c.value.from) continue;
                if (job.n % NOTE_EVERY === 0) job.notes.push(c.value.from);
                job.n++;
                if ((job.n & 255) === 0 && performance.now() > end) break;
            }
            if (performance.now() > end) {
                job.timer = setTimeout(() => runTally(job), 0);
                return;
            }
        }
        job.done = true;
        writeCount();
    };
    // The engine's search cursor takes a pattern that may match a line break whole.
    const acrossLines = (q) => /\\[sWDnr]|\n|\r|\[\^/.test(q.source);
    // The first slice waits for the key's own work (its first match) to be drawn.
    const startTally = () => {
        stopTally();
        const q = ws.searchQuery;
        const job = {doc: view.state.doc, key: keyOf(q), n: 0, notes: [], done: false, at: 0, whole: acrossLines(q),
                     cursor: null, timer: null};
        tally = job;
        job.timer = setTimeout(() => runTally(job), 0);
    };
    // The tally of the query in the shown text, if there is one.
    const tallyNow = () => {
        const q = ws.searchQuery;
        return tally && q && tally.doc === view.state.doc && tally.key === keyOf(q) ? tally : null;
    };
    // Matches from the note at or before `pos` on, as eachMatch gives them, with their place in the count.
    const fromNote = (job, pos, each) => {
        let lo = 0;
        let hi = job.notes.length - 1;
        if (hi < 0 || job.notes[0] > pos) return;
        while (lo < hi) {
            const mid = (lo + hi + 1) >> 1;
            if (job.notes[mid] <= pos) lo = mid;
            else hi = mid - 1;
        }
        let i = lo * NOTE_EVERY;
        eachMatch(job.doc, job.notes[lo], job.doc.length, (f, to, m) => each(f, to, m, ++i));
    };
    // The place in the count of the match [from, to), or 0 when it is none.
    const placeOf = (job, from, to) => {
        let place = 0;
        fromNote(job, from, (f, t, m, i) => {
            if (f === from && t === to) place = i;
            return f < from;
        });
        return place;
    };

    // The bar's count: "n Matches", or "i/n Matches" while a match is selected;
    // nothing until every match is counted.
    const writeCount = () => {
        if (!tally || !tally.done) { matchCount.textContent = ''; return; }
        const {from, to} = selection();
        const current = placeOf(tally, from, to);
        matchCount.textContent = (current ? current + '/' : '') + tally.n + ' ' + t('matches');
    };
    const showCount = () => {
        const found = query();
        useQuery(found);
        if (!found || found.invalid) {
            stopTally();
            matchCount.textContent = found ? t('invalid') : '';
            return;
        }
        const job = tallyNow();
        if (!job) {
            matchCount.textContent = '';
            startTally();
        } else if (job.done) writeCount();
    };

    const selectMatch = (m) => {
        ws.currentMatch = {from: m.from, to: m.to};
        view.dispatch({selection: {anchor: m.from, head: m.to}, effects: [searchChanged.of(null),
                       EditorView.scrollIntoView(m.from, {y: 'nearest', yMargin: 40})]});
    };
    const clearMatches = () => {
        stopTally();
        stopLooking();
        ws.searchQuery = null;
        ws.currentMatch = null;
        view.dispatch({effects: searchChanged.of(null)});
    };

    // The first match from `from` on (before `to`), or the last one before `before`.
    const firstFrom = (from, to = view.state.doc.length) => {
        let found = null;
        eachMatch(view.state.doc, from, to, (f, e, match) => {
            found = {from: f, to: e, match};
            return false;
        });
        return found;
    };
    const lastBefore = (before) => {
        let found = null;
        const take = (f, t, match) => {
            if (f >= before) return false;
            found = {from: f, to: t, match};
            return true;
        };
        const job = tallyNow();
        if (job && job.done) fromNote(job, before - 1, take);
        else eachMatch(view.state.doc, 0, view.state.doc.length, take);
        return found;
    };

    // The first match from `start` on, else the first one from the start. With
    // no match at all the second look need not read again what the first did
    // (but for a match of one line that began before `start`).
    const firstAround = (start) => {
        const doc = view.state.doc;
        if (!start) return firstFrom(0);
        return firstFrom(start) || firstFrom(0, acrossLines(ws.searchQuery) ? doc.length : doc.lineAt(start).to);
    };

    // firstAround, looked for a block of lines at a time between the page's
    // events, so a key in the find field never waits on a whole long text with
    // no match in it. `found` gets the match, or null, once it is known; a
    // pattern that may cross lines is read whole.
    let looking = null; // {timer}
    const stopLooking = () => {
        if (looking) clearTimeout(looking.timer);
        looking = null;
    };
    const lookAround = (start, found, waiting) => {
        stopLooking();
        const doc = view.state.doc;
        if (acrossLines(ws.searchQuery)) {
            found(firstAround(start));
            return;
        }
        const ranges = start ? [[start, doc.length], [0, doc.lineAt(start).to]] : [[0, doc.length]];
        const job = {timer: null};
        looking = job;
        let r = 0;
        let at = ranges[0][0];
        const step = () => {
            if (looking !== job) return;
            // An edit made meanwhile (not from the find bar) leaves the places read stale.
            if (view.state.doc !== doc) {
                looking = null;
                found(null);
                return;
            }
            const end = performance.now() + LOOK_MS;
            while (r < ranges.length) {
                const to = ranges[r][1];
                const blockTo = Math.min(to, blockEnd(doc, at));
                const m = firstFrom(at, blockTo);
                if (m) {
                    looking = null;
                    found(m);
                    return;
                }
                at = blockTo + 1;
                if (at > to && ++r < ranges.length) at = ranges[r][0];
                if (r < ranges.length && performance.now() > end) {
                    if (waiting) waiting();
                    waiting = null;
                    job.timer = setTimeout(step, 0);
                    return;
                }
            }
            looking = null;
            found(null);
        };
        step();
    };

    // Marks every match and selects the first one from `start` on, wrapping around.
    const search = (start) => {
        const q = useQuery(query());
        ws.currentMatch = null;
        stopLooking();
        const marksOnly = () => view.dispatch({effects: searchChanged.of(null)});
        if (q) lookAround(start, (m) => (m ? selectMatch(m) : marksOnly()), marksOnly);
        else marksOnly();
        showCount();
    };

    const findNext = (backwards) => {
        stopLooking();
        if (!useQuery(query())) return;
        const m = backwards ? lastBefore(selection().from) || lastBefore(view.state.doc.length + 1)
            : firstAround(selection().to);
        if (!m) return;
        selectMatch(m);
        showCount();
    };

    // What replaces a match: with Regular expression on, the template read
    // with the match's groups; otherwise the text as typed.
    const replacementOf = (match) => (regexBox.checked ? expand(replaceInput.value, match) : replaceInput.value);

    const replaceOne = () => {
        stopLooking();
        if (!useQuery(query())) return;
        const m = firstFrom(selection().from);
        if (m) {
            const insert = replacementOf(m.match);
            view.dispatch({changes: {from: m.from, to: m.to, insert}, selection: {anchor: m.from + insert.length},
                           userEvent: 'input.replace'});
        }
        search(selection().to);
    };

    // Every match replaced in one change: one step to undo.
    const replaceAll = () => {
        stopLooking();
        if (!useQuery(query())) return;
        const changes = [];
        eachMatch(view.state.doc, 0, view.state.doc.length, (from, to, match) => {
            changes.push({from, to, insert: replacementOf(match)});
        });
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
