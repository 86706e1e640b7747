// What the page shows of its documents: the tabs, the sidebar with the outline,
// the status line and the window title, each drawn again only where it changed.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.rendering = (ws, {el, icon, button, view, frame, fileText, languages, documents, activate, closeDocument,
                   newDocument, setLanguage, notice, showCount, openFailed}) => {
    const {CM, channel, config, t, LONG} = ws;
    const {EditorView} = CM;
    const {tabs, sidebar, status, findBar} = frame;
    const {setFormat, unifyEndings} = fileText;
    const {LANGUAGES} = languages;
    const {textLength, isDirty, formatOf, outlineOf} = documents;

    // What the status line counts once read: words, and characters as code
    // points (a line break is one).
    const known = (d) => ({words: d.words === null ? '' : d.words,
                           characters: d.pairs == null ? '' : textLength(d) - d.pairs});

    // The sidebar and the tabs are built again only when what they show changed:
    // a rebuild under the pointer would swallow a click that spans it.
    let sidebarShown = null;
    let tabsShown = null;
    const docsShown = () => ws.docs.map((d) => [d.key, d.name, isDirty(d), d === ws.active, d.location, !!d.loading]);
    // A document still arriving has no name yet: its tab and its row show a bar that runs until it is whole.
    const arrivingBar = (d) => (d.loading ? el('progress', {class: 'arriving'}) : null);

    // The outline changes only where its headings did: a key in one heading
    // redraws one row. A long outline (thousands of headings in a large document)
    // is drawn only where it is in view, in rows of one height: laying out every
    // row again would hold the page for seconds at each change.
    const OUTLINE_ROW = 26;
    const OUTLINE_DRAWN = 1000;
    // Each document keeps the list of its outline while it is open, so that
    // saving it or coming back to its tab draws no row again: rows built anew
    // at each change of a mark or tab left the page process megabytes it never
    // gave back.
    const outlines = new WeakMap(); // document -> {list, shown}
    let outlineShown = [];
    let outlineAt = [];
    let outlineList = null;
    const outlineItem = (h, index) => el('li', {style: '--level:' + h.level, 'data-index': index},
                                         el('button', {type: 'button', text: h.title}));
    const drawOutlineWindow = () => {
        if (!outlineList || !outlineList.classList.contains('windowed')) return;
        const list = outlineList.getBoundingClientRect().top - sidebar.getBoundingClientRect().top + sidebar.scrollTop;
        const from = Math.max(0, Math.floor((sidebar.scrollTop - list) / OUTLINE_ROW) - 10);
        const to = Math.min(outlineShown.length, Math.ceil((sidebar.scrollTop + sidebar.clientHeight - list) / OUTLINE_ROW) + 10);
        const rows = document.createDocumentFragment();
        for (let i = from; i < to; i++) {
            const row = outlineItem(outlineShown[i], i);
            row.style.top = i * OUTLINE_ROW + 'px';
            rows.append(row);
        }
        outlineList.replaceChildren(rows);
    };
    let outlineFrame = 0;
    sidebar.addEventListener('scroll', () => {
        if (!outlineFrame) outlineFrame = requestAnimationFrame(() => { outlineFrame = 0; drawOutlineWindow(); });
    }, {passive: true});
    const renderOutline = (section, outline, d) => {
        outlineAt = outline.map((h) => h.at);
        if (!outline.length) {
            outlines.delete(d);
            outlineList = null;
            outlineShown = [];
            if (section.lastChild === section.firstChild || !section.lastChild.classList.contains('hint'))
                section.replaceChildren(section.firstChild, el('p', {class: 'hint', text: t('no_outline')}));
            return;
        }
        const windowed = outline.length > OUTLINE_DRAWN;
        let kept = outlines.get(d);
        if (!kept || kept.list.classList.contains('windowed') !== windowed) {
            kept = {list: el('ul', {class: 'outline' + (windowed ? ' windowed' : '')}), shown: []};
            outlines.set(d, kept);
        }
        const attached = kept.list.parentNode !== section;
        if (attached) section.replaceChildren(section.firstChild, kept.list);
        outlineList = kept.list;
        outlineShown = kept.shown;
        outlineList.dataset.count = outline.length;
        if (windowed) {
            const changed = outline.length !== outlineShown.length ||
                outline.some((h, i) => h.level !== outlineShown[i].level || h.title !== outlineShown[i].title);
            outlineShown = kept.shown = outline;
            outlineList.style.height = outline.length * OUTLINE_ROW + 'px';
            // Back in view, its rows are those of where the sidebar is scrolled now.
            if (changed || attached) drawOutlineWindow();
            return;
        }
        const same = (a, b) => a.level === b.level && a.title === b.title;
        const before = outlineShown;
        const least = Math.min(before.length, outline.length);
        let head = 0;
        while (head < least && same(before[head], outline[head])) head++;
        let tail = 0;
        while (tail < least - head && same(before[before.length - 1 - tail], outline[outline.length - 1 - tail])) tail++;
        const items = outlineList.children;
        for (let i = before.length - tail - 1; i >= head; i--) items[i].remove();
        const fresh = document.createDocumentFragment();
        for (let i = head; i < outline.length - tail; i++) fresh.append(outlineItem(outline[i], i));
        outlineList.insertBefore(fresh, items[head] || null);
        for (let i = head; i < items.length; i++) items[i].dataset.index = i;
        outlineShown = kept.shown = outline;
    };
    // One handler for the outline's rows: a row goes to where its heading is now
    // (the outline shown may be a pause behind the text).
    sidebar.addEventListener('click', (e) => {
        const row = e.target instanceof Element && outlineList && e.target.closest('.outline li');
        if (!row || row.parentNode !== outlineList) return;
        const index = Number(row.dataset.index);
        if (!(index >= 0 && index < outlineAt.length)) return;
        const at = view.state.doc.lineAt(Math.min(outlineAt[index], view.state.doc.length)).from;
        view.dispatch({selection: {anchor: at}, effects: EditorView.scrollIntoView(at, {y: 'start', yMargin: 80})});
        view.focus();
    });

    // The Documents list is one stop of the Tab order, at the document in front;
    // the arrows, Home and End move along it, and Enter or Space shows the one
    // reached, so every document is a few keys away however many are open.
    const rove = (list, to) => {
        for (const b of list.querySelectorAll('button')) b.tabIndex = b === to ? 0 : -1;
        to.focus();
    };
    const moveInList = (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
        const items = [...e.currentTarget.querySelectorAll('button')];
        const at = items.indexOf(document.activeElement);
        const to = {ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1}[e.key];
        if (at < 0 || to === undefined) return;
        e.preventDefault();
        rove(e.currentTarget, items[Math.max(0, Math.min(items.length - 1, to))]);
    };

    // The sidebar's sections stay; each is drawn again only when what it lists
    // changed (a mark or the tab in front redraws the documents, not the outline).
    const sectionOf = (key, extra) => el('section', extra || {}, el('h3', {text: t(key)}));
    const documentsSection = sectionOf('documents');
    const recentSection = sectionOf('recent');
    const examplesSection = sectionOf('examples');
    const outlineSection = sectionOf('outline', {class: 'outline-section'});
    let recentShown = null;
    const renderSidebar = () => {
        const outline = ws.active ? outlineOf(ws.active) : null;
        if (!examplesSection.parentNode) {
            const examples = Array.isArray(config.examples) ? config.examples : [];
            examplesSection.append(el('ul', {}, ...examples.map((x) =>
                el('li', {}, el('button', {type: 'button', text: x.name, onclick: () => newDocument(String(x.text), String(x.name))})))));
            sidebar.prepend(documentsSection, recentSection, examplesSection);
        }
        const shown = JSON.stringify(docsShown());
        if (shown !== sidebarShown) {
            sidebarShown = shown;
            documentsSection.replaceChildren(documentsSection.firstChild, el('ul', {onkeydown: moveInList}, ...ws.docs.map((d) =>
                el('li', {class: d === ws.active ? 'current' : ''},
                   el('button', {type: 'button', tabindex: d === ws.active ? 0 : -1,
                                 text: d.name + (isDirty(d) ? ' \u2022' : ''), onclick: () => activate(d)},
                      arrivingBar(d))))));
        }
        const recent = JSON.stringify(ws.recent);
        if (recent !== recentShown) {
            recentShown = recent;
            const recentList = el('ul', {}, ...ws.recent.map((location, index) =>
                el('li', {}, el('button', {type: 'button', title: location, text: location.split('/').pop(),
                                          onclick: () => channel.request('recent', index, LONG).catch(openFailed)}))));
            recentSection.replaceChildren(recentSection.firstChild, ...[ws.recent.length ? recentList : null,
                ws.recent.length ? button('clear_recent', () => channel.request('clear', null).then(() => { ws.recent = []; render(); }, () => {})) : null]
                .filter((x) => x !== null));
        }
        if (!ws.active) outlineSection.remove();
        else if (outlineSection.parentNode !== sidebar) sidebar.append(outlineSection);
        if (ws.active && outline) renderOutline(outlineSection, outline, ws.active);
    };

    // The tab in front is always in view: after the strip is built again, and
    // when the window or the panels beside it narrow the strip.
    const revealTab = () => {
        const tab = tabs.querySelector('.tab.current');
        if (!tab) return;
        const strip = tabs.getBoundingClientRect();
        const box = tab.getBoundingClientRect();
        if (box.left < strip.left) tabs.scrollLeft -= strip.left - box.left;
        else if (box.right > strip.right) tabs.scrollLeft += Math.min(box.right - strip.right, box.left - strip.left);
    };
    new ResizeObserver(revealTab).observe(tabs);
    // The wheel, either way, moves the strip along the tabs.
    tabs.addEventListener('wheel', (e) => {
        const by = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
        if (!by || tabs.scrollWidth <= tabs.clientWidth) return;
        e.preventDefault();
        tabs.scrollLeft += e.deltaMode === WheelEvent.DOM_DELTA_LINE ? by * 40 : by;
    }, {passive: false});

    // A tab's marks: in front or not, saved or not, and where its file is.
    const markTab = (tab, d) => {
        const current = d === ws.active;
        tab.className = 'tab' + (current ? ' current' : '');
        tab.setAttribute('aria-selected', current ? 'true' : 'false');
        const [name, close] = tab.children;
        const label = d.name + (isDirty(d) ? ' \u2022' : '');
        // A document that finished arriving loses its bar even when its label stays.
        const bar = name.querySelector('progress.arriving');
        if (name.textContent !== label || !!bar !== !!d.loading) name.replaceChildren(label, ...[arrivingBar(d)].filter(Boolean));
        if (d.loading) tab.setAttribute('aria-busy', 'true');
        else tab.removeAttribute('aria-busy');
        name.setAttribute('aria-label', d.name + ' \u2014 ' + (isDirty(d) ? t('unsaved') : t('saved')));
        if (d.location) name.setAttribute('data-tip', d.location);
        else name.removeAttribute('data-tip');
        name.tabIndex = close.tabIndex = current ? 0 : -1;
    };
    let tabsOf = null; // the documents the strip was built for, by key
    const renderTabs = () => {
        const shown = JSON.stringify(docsShown());
        if (shown === tabsShown) return;
        tabsShown = shown;
        // The same documents in the same order: only their marks change, and no
        // tab is built again (a save or a switch would otherwise rebuild them all).
        const keys = ws.docs.map((d) => d.key).join(' ');
        if (keys === tabsOf && tabs.children.length === ws.docs.length) {
            const hadFocus = tabs.contains(document.activeElement);
            ws.docs.forEach((d, i) => markTab(tabs.children[i], d));
            revealTab();
            const current = tabs.querySelector('.tab.current .name');
            if (hadFocus && current && !current.parentNode.contains(document.activeElement)) current.focus();
            return;
        }
        tabsOf = keys;
        // Emptying the strip would take its scroll back to the start, and the
        // focus out of the page.
        const scrolled = tabs.scrollLeft;
        const hadFocus = tabs.contains(document.activeElement);
        tabs.textContent = '';
        for (const d of ws.docs) {
            const tab = el('div', {class: 'tab', role: 'tab'},
                el('button', {type: 'button', class: 'name', onclick: () => activate(d)}),
                el('button', {type: 'button', class: 'close', 'data-tip': t('close'), 'aria-label': t('close'),
                              onclick: () => closeDocument(d)}, icon('close') || '\u00d7'));
            markTab(tab, d);
            tabs.append(tab);
        }
        tabs.scrollLeft = scrolled;
        revealTab();
        if (hadFocus) {
            const current = tabs.querySelector('.tab.current .name');
            if (current) current.focus();
        }
    };

    // The selections' length as their text joined by line feeds would have.
    const selectedLength = (state) => {
        const ranges = state.selection.ranges;
        const n = ranges.reduce((sum, r) => sum + r.to - r.from, 0);
        return n ? n + ranges.length - 1 : 0;
    };

    // The status line changes only where what it shows changed: a key costs the
    // repaint of one or two items, not of the whole line.
    const languageSelect = el('select', {'aria-label': t('syntax'), onchange: (e) => setLanguage(ws.active, e.target.value)},
        ...LANGUAGES.map(([k]) => el('option', {value: k, text: t(k)})));
    // The line ending and the byte-order mark are chosen as an edit: the document
    // becomes unsaved, its save writes them, and undo takes the choice back.
    const changeFormat = (change) => {
        if (!ws.active) return;
        const effects = [setFormat.of({...formatOf(ws.active), ...change})];
        if ('eol' in change) effects.push(unifyEndings.of(null));
        view.dispatch({effects, userEvent: 'input.format'});
        view.focus();
    };
    const eolSelect = el('select', {'aria-label': t('line_ending'), onchange: (e) => changeFormat({eol: e.target.value})},
        ...['lf', 'crlf', 'cr'].map((k) => el('option', {value: k, text: t(k)})));
    const encodingSelect = el('select', {'aria-label': t('encoding'),
                                         onchange: (e) => changeFormat({bom: e.target.value === 'bom'})},
        ...['utf8', 'bom'].map((k) => el('option', {value: k, text: t(k)})));
    // Numbers are grouped as the page's language writes them ("35 149" in French);
    // a language the engine does not know leaves its default.
    const numberFormat = (() => {
        try { return new Intl.NumberFormat(navigator.language); } catch (e) { return new Intl.NumberFormat(); }
    })();
    const grouped = (value) => numberFormat.format(value);
    let statusShown = [];
    const renderStatus = () => {
        if (!ws.active) return;
        const state = view.state;
        const head = state.selection.main.head;
        const line = state.doc.lineAt(head);
        const selections = state.selection.ranges;
        const selected = selectedLength(state);
        const counts = known(ws.active);
        const items = [
            t('line') + ' ' + grouped(line.number) + ', ' + t('column') + ' ' + grouped(head - line.from + 1),
            selections.length > 1 ? grouped(selections.length) + ' ' + t('cursors') : null,
            selected ? grouped(selected) + ' ' + t('selection') : null,
            counts.words === '' ? null : grouped(counts.words) + ' ' + t('words'),
            counts.characters === '' ? null : grouped(counts.characters) + ' ' + t('characters')].filter((item) => item !== null);
        const format = formatOf(ws.active);
        const encoding = format.bom ? 'bom' : 'utf8';
        if (languageSelect.value !== ws.active.language) languageSelect.value = ws.active.language;
        if (eolSelect.value !== format.eol) eolSelect.value = format.eol;
        if (encodingSelect.value !== encoding) encodingSelect.value = encoding;
        if (languageSelect.parentNode !== status) status.append(languageSelect, eolSelect, encodingSelect);
        const spans = [...status.querySelectorAll(':scope > span')];
        if (items.length === statusShown.length) {
            items.forEach((text, i) => { if (text !== statusShown[i]) spans[i].textContent = text; });
        } else {
            for (const span of spans) span.remove();
            languageSelect.before(...items.map((text) => el('span', {text})));
        }
        statusShown = items;
    };

    let titleSent = null;
    const sendTitle = () => {
        const title = ws.active && !ws.active.loading ? ws.active.name + (isDirty(ws.active) ? ' \u2022' : '') + ' \u2014 ' + t('app_title') : t('app_title');
        if (title === titleSent) return;
        titleSent = title;
        document.title = title;
        channel.request('title', title).catch(() => { titleSent = null; });
    };

    const render = () => {
        renderTabs();
        renderSidebar();
        renderStatus();
        sendTitle();
        if (!findBar.hidden) showCount();
    };

    ws.onChange('documents', render);
    // The title and the tab say "modified" at the first key; the rest waits for a pause.
    let renderTimer = null;
    ws.onChange('text', () => {
        renderTabs();
        sendTitle();
        renderStatus();
        clearTimeout(renderTimer);
        renderTimer = setTimeout(render, 150);
    });
    ws.onChange('format', () => {
        renderTabs();
        sendTitle();
        renderStatus();
    });
    ws.onChange('caret', renderStatus);

    return {renderTabs, renderStatus, sendTitle, render};
};
})();
