// A document's life: made, shown, closed and reopened, duplicated, and read
// again from its file by Revert to saved.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.lifecycle = (ws, {view, fileText, arrival, documents, languages, reading, surface, searchChanged, ask, notice, save,
                    saveAll}) => {
    const {channel, t, LONG} = ws;
    const {isPlainState} = fileText;
    const {appendSpec} = arrival;
    const {stateOf, cleanOf, isDirty, isEmpty, fileTextOf, savedTextOf} = documents;
    const {languageOf} = languages;
    const {readSoon, stopReading} = reading;
    const {settingsEffects, stateFrom, setLanguage, settle} = surface;

    let nextKey = 1;
    const names = W.names(t('untitled'));
    const untitledName = (taken = ws.docs.map((d) => d.name)) => names.untitledName(taken);
    // Reopenable tabs, newest last. Each keeps its id, so the application's
    // record of the file stays: opening that file again brings the tab back.
    const closed = [];

    // `loading`: the document's text is still arriving ({done}, below).
    const makeDoc = (name, text, id, dirty, loading = null) => {
        const d = {key: nextKey++, id, name, location: null, language: languageOf(name), words: null, marks: null,
                   reading: null, loading};
        d.state = stateFrom(d, text);
        d.clean = dirty ? null : cleanOf(d.state);
        ws.docs.push(d);
        if (!loading) readSoon(d);
        return d;
    };

    const activate = (d) => {
        if (!d) return;
        if (ws.active && ws.active !== d && ws.docs.includes(ws.active)) ws.active.state = view.state;
        if (ws.active !== d) {
            ws.active = d;
            view.setState(d.state);
            d.state = null;
            // Settings changed while it was away reach it now.
            view.dispatch({effects: settingsEffects()});
            if (ws.searchQuery) view.dispatch({effects: searchChanged.of(null)});
        }
        view.focus();
        ws.changed('documents');
    };

    // Documents that arrive (a file opened, or unsaved work recovered) take the
    // place of a fresh, untouched one: no file, no edits, no text. A file opened
    // replaces the window's only document when that one is fresh; recovered
    // documents replace the first fresh one among any. `make(taken)` makes the
    // arrivals, given the names that stay in use, and answers the one to show.
    const isFresh = (d) => d.id == null && !isDirty(d) && isEmpty(d);
    const arrive = (road, make) => {
        const fresh = road === 'open' ? (ws.docs.length === 1 && isFresh(ws.docs[0]) ? ws.docs[0] : null)
            : ws.docs.find(isFresh) || null;
        const d = make(ws.docs.filter((x) => x !== fresh).map((x) => x.name));
        if (fresh) ws.docs.splice(ws.docs.indexOf(fresh), 1);
        activate(d);
        return d;
    };

    const newDocument = (text = '', name = null) => {
        const d = makeDoc(name || untitledName(), text, null, false);
        activate(d);
        return d;
    };

    const forget = (id) => {
        if (id != null) channel.request('forget', id).catch(() => {});
    };

    // --- A file's document while its text arrives ---

    // Shown from its first blocks, under no name until the application names it.
    // Its words and outline are read once it is whole: read as it grows, a
    // large text would be read again at every block. `loading.done` settles
    // true when it has arrived whole, false when it was dropped; what needs the
    // whole text (saving it, a copy of it) waits for it.
    const arriving = (id) => {
        let settled;
        const loading = {done: new Promise((resolve) => { settled = resolve; }), settled: (ok) => settled(ok)};
        return arrive('open', () => makeDoc('', '', id, false, loading));
    };
    // More of its text, which is no edit: the document stays as read.
    const append = (d, piece) => {
        // Clean before the view hears of it: the tab and the title ask at once.
        const tr = stateOf(d).update(appendSpec(stateOf(d), piece));
        d.clean = cleanOf(tr.state);
        if (d === ws.active) view.dispatch(tr);
        else d.state = tr.state;
    };
    const arrived = (d, name, location) => {
        const loading = d.loading;
        d.loading = null;
        d.name = name;
        d.location = location;
        // A language the user chose while it arrived stays.
        const language = d.language === languageOf('') ? languageOf(name) : d.language;
        settle(d, language, isPlainState(stateOf(d)));
        d.clean = cleanOf(stateOf(d));
        readSoon(d);
        loading.settled(true);
        ws.changed('documents', 'unsaved');
    };
    // A document whose text will not all come, or that the user closed while it
    // came, goes: neither kept for reopening nor offered for recovery.
    // `alone`: another document takes its place in front (closing them all makes its own).
    const dropArriving = (d, alone = true) => {
        const loading = d.loading;
        if (!loading) return;
        d.loading = null;
        const index = ws.docs.indexOf(d);
        if (index >= 0) {
            ws.docs.splice(index, 1);
            stopReading(d);
            if (ws.active === d && alone) {
                ws.active = null;
                if (ws.docs.length) activate(ws.docs[Math.min(index, ws.docs.length - 1)]);
                else newDocument();
            }
        }
        loading.settled(false);
        ws.changed('documents', 'unsaved');
    };
    // The page's own opens that fail: what arrived of them goes with them.
    const dropAllArriving = () => {
        for (const d of ws.docs.filter((x) => x.loading)) dropArriving(d);
    };

    const closeDocument = async (d) => {
        if (!d) return;
        if (d.loading) {
            d.closedWhileLoading = true;
            dropArriving(d);
            return;
        }
        if (isDirty(d)) {
            const choice = await ask(t('confirm_close'), [d.name], ['save', 'discard', 'cancel']);
            if (choice === 'cancel') return;
            if (choice === 'save' && !(await save(d, false))) return;
        }
        const index = ws.docs.indexOf(d);
        if (index < 0) return;
        putAway(d);
        if (ws.active === d) {
            ws.active = null;
            if (ws.docs.length) activate(ws.docs[Math.min(index, ws.docs.length - 1)]);
            else newDocument();
        }
        ws.changed('documents', 'unsaved');
    };

    // A closed tab keeps its file for reopening; the oldest one lets it go.
    const putAway = (d) => {
        closed.push({id: d.id, name: d.name, text: fileTextOf(d), dirty: isDirty(d), location: d.location,
                     saved: savedTextOf(d)});
        if (d === ws.active) d.state = view.state;
        ws.docs.splice(ws.docs.indexOf(d), 1);
        stopReading(d);
        while (closed.length > 10) forget(closed.shift().id);
    };

    // One prompt names every unsaved document; then all close, and a new empty one takes their place.
    const closeAll = async () => {
        const dirty = ws.docs.filter(isDirty);
        if (dirty.length) {
            const choice = await ask(t('confirm_close'), dirty.map((d) => d.name), ['save', 'discard', 'cancel']);
            if (choice === 'cancel') return;
            if (choice === 'save' && !(await saveAll())) return;
        }
        for (const d of [...ws.docs]) {
            if (d.loading) {
                d.closedWhileLoading = true;
                dropArriving(d, false);
            }
            else putAway(d);
        }
        ws.active = null;
        newDocument();
        ws.changed('unsaved');
    };

    // "notes.md" becomes "notes copy.md"; a name without an extension takes the word at its end.
    const copyName = (name) => {
        const dot = name.lastIndexOf('.');
        return dot > 0 ? name.slice(0, dot) + ' ' + t('copy_name') + name.slice(dot) : name + ' ' + t('copy_name');
    };
    // A new unsaved document with the same text, ending and mark, under the copy's name.
    const duplicateDocument = async (d) => {
        if (!d || (d.loading && !(await d.loading.done))) return;
        const copy = makeDoc(copyName(d.name), fileTextOf(d), null, true);
        if (copy.language !== d.language) setLanguage(copy, d.language);
        activate(copy);
        ws.changed('unsaved');
    };

    const reopen = () => {
        const c = closed.pop();
        if (!c) return;
        const d = makeDoc(c.name, c.text, c.id, c.dirty);
        d.location = c.location;
        activate(d);
    };
    // The file of a closed tab opened again (by the open panel, the recent list
    // or another launch): its tab comes back as the file was last read or saved,
    // clean; edits discarded on closing stay discarded. False when no closed tab has the id.
    const reopenFile = (id) => {
        const at = closed.findIndex((c) => c.id === id);
        if (id == null || at < 0) return false;
        const [c] = closed.splice(at, 1);
        arrive('open', () => {
            const d = makeDoc(c.name, c.saved === null ? c.text : c.saved, c.id, c.saved === null && c.dirty);
            d.location = c.location;
            return d;
        });
        return true;
    };

    // --- Revert to saved: the file read again into the same tab ---

    // A document's text from a file read anew: a fresh state, clean, under the id the application gave it.
    const replaceText = (d, text, id) => {
        d.id = id;
        const state = stateFrom(d, text);
        d.clean = cleanOf(state);
        if (d === ws.active) {
            view.setState(state);
            view.dispatch({effects: settingsEffects()});
        } else d.state = state;
        readSoon(d);
        activate(d);
        ws.changed('unsaved');
    };

    // The application reads a file again only from its recent list: a location
    // that has left the list cannot be reverted to (Save as still can keep the text).
    const canRevert = (d) => !!d && typeof d.location === 'string' && ws.recent.includes(d.location);

    // Asks first when there are edits to lose; then the application forgets the
    // document's id and opens its location again, as from the recent list.
    const revert = async (d) => {
        if (!d || !ws.docs.includes(d) || !canRevert(d) || ws.reverting) return;
        if (isDirty(d) && (await ask(t('confirm_revert'), [d.name], ['restore', 'cancel'])) !== 'restore') return;
        const index = ws.recent.indexOf(d.location);
        if (index < 0) return;
        ws.reverting = {doc: d, location: d.location};
        try {
            if (d.id != null) await channel.request('forget', d.id);
            d.id = null;
            await channel.request('recent', index, LONG);
        } catch (e) {
            notice('open_error');
        } finally {
            ws.reverting = null;
        }
    };

    return {makeDoc, activate, arrive, distinctNames: names.distinctNames, newDocument, closeDocument, closeAll,
            duplicateDocument, reopen, reopenFile, replaceText, canRevert, revert, arriving, append, arrived,
            dropArriving, dropAllArriving};
};
})();
