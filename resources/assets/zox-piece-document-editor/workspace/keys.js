// The keyboard's ways around the page, none of which leaves it: F6 and
// Shift+F6 from region to region, Tab going round the page's controls,
// Escape then Tab (or Ctrl+Tab) out of the text, where Tab indents, Escape
// back to the text, Ctrl+PageUp/PageDown and Alt+1…9 for the tabs, and the
// menu key's actions menu at the caret.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.keys = (ws, {view, frame, activate, openActions, prompting, focusNotice, closeSettings}) => {
    const {root, tabs, sidebar, findBar, goBar, settingsPanel, status, notices} = frame;

    // Shift+Tab comes as ISO_Left_Tab, which the engine names no key.
    const isTab = (e) => e.key === 'Tab' || e.keyCode === 9;
    const shown = (node) => !!node && node.getClientRects().length > 0;
    const first = (within, selector) => [...within.querySelectorAll(selector)].find((n) => !n.disabled && shown(n));
    const put = (node) => {
        if (!node) return false;
        node.focus();
        return document.activeElement === node;
    };
    const focusTab = () => put(tabs.querySelector('.tab.current .name'));

    // The regions in the order F6 walks them; each takes the focus where it
    // shows, or says it cannot.
    const REGIONS = [
        {within: view.dom, go: () => { view.focus(); return true; }},
        {within: notices, go: () => focusNotice()},
        {within: status, go: () => put(first(status, 'select'))},
        {within: settingsPanel, go: () => !settingsPanel.hidden && put(first(settingsPanel, 'input, select, button'))},
        {within: tabs, go: focusTab},
        {within: sidebar, go: () => shown(sidebar) &&
            put(first(sidebar, 'button[tabindex="0"]') || first(sidebar, 'button'))},
        {within: findBar, go: () => put(first(findBar, 'input'))},
        {within: goBar, go: () => put(first(goBar, 'input'))},
    ];
    const toRegion = (forward) => {
        const active = document.activeElement;
        const at = REGIONS.findIndex((r) => r.within.contains(active));
        const n = REGIONS.length;
        for (let step = 1; step <= n; step++) {
            const r = REGIONS[((at < 0 ? 0 : at) + (forward ? step : n - step) + n) % n];
            if (r.go()) return;
        }
    };

    // What Tab reaches, in the page's order (the engine gives the text's
    // editable element a tabIndex of -1, yet Tab stops there).
    const tabbable = () => [...root.querySelectorAll('button, input, select, textarea, [contenteditable="true"], [tabindex]')]
        .filter((n) => (n.tabIndex >= 0 || (n.isContentEditable && !n.hasAttribute('tabindex'))) && !n.disabled &&
                       shown(n) && !n.closest('[hidden], .menu'));
    // Tab from the last control comes round to the first, and Shift+Tab the
    // other way: the engine would hand the focus out of the page, to nothing.
    const moveFocus = (forward) => {
        const list = tabbable();
        if (!list.length) return;
        const at = list.indexOf(document.activeElement);
        const to = at < 0 ? (forward ? 0 : list.length - 1) : (at + (forward ? 1 : list.length - 1)) % list.length;
        list[to].focus();
    };

    const switchTab = (to) => {
        const d = ws.docs[to];
        if (!d || d === ws.active) return;
        const inTabs = tabs.contains(document.activeElement);
        activate(d);
        if (inTabs) focusTab();
    };
    const nearTab = (by) => {
        const n = ws.docs.length;
        if (n > 1) switchTab((ws.docs.indexOf(ws.active) + by + n) % n);
    };

    // The actions menu at the caret, or at the text's corner when the caret is out of view.
    const menuAtCaret = () => {
        const box = view.contentDOM.getBoundingClientRect();
        const caret = view.coordsAtPos(view.state.selection.main.head);
        const inView = caret && caret.bottom >= box.top && caret.top <= box.bottom;
        openActions(inView ? {x: caret.left, y: caret.bottom} : {x: box.left, y: box.top});
    };

    // After Escape in the text, the next Tab or Shift+Tab leaves it.
    let escaped = false;
    window.addEventListener('keydown', (e) => {
        if (prompting()) return;
        const inText = view.hasFocus;
        const tabKey = isTab(e) && !e.altKey && !e.metaKey;
        if (e.key === 'F6' && !e.altKey && !e.ctrlKey && !e.metaKey) {
            e.preventDefault();
            e.stopPropagation();
            toRegion(!e.shiftKey);
        } else if (inText && tabKey && (escaped || e.ctrlKey)) {
            e.preventDefault();
            e.stopPropagation();
            moveFocus(!e.shiftKey);
        } else if (inText && ((e.key === 'F10' && e.shiftKey && !e.ctrlKey && !e.altKey) || e.key === 'ContextMenu')) {
            e.preventDefault();
            e.stopPropagation();
            menuAtCaret();
        } else if (e.ctrlKey && !e.altKey && !e.shiftKey && (e.key === 'PageDown' || e.key === 'PageUp')) {
            e.preventDefault();
            e.stopPropagation();
            nearTab(e.key === 'PageDown' ? 1 : -1);
        } else if (e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && /^Digit[1-9]$/.test(e.code)) {
            e.preventDefault();
            e.stopPropagation();
            switchTab(Number(e.code.slice(5)) - 1);
        }
        if (e.key !== 'Shift') escaped = inText && e.key === 'Escape';
    }, true);

    // What the page's own controls leave: Tab going round, Escape back to the text.
    window.addEventListener('keydown', (e) => {
        if (e.defaultPrevented || prompting()) return;
        if (isTab(e) && !e.altKey && !e.metaKey) {
            e.preventDefault();
            moveFocus(!e.shiftKey);
        } else if (e.key === 'Escape' && !view.hasFocus) {
            e.preventDefault();
            if (settingsPanel.contains(document.activeElement)) closeSettings();
            else view.focus();
        }
    });

    // The tab strip is one stop of the Tab order, at the tab in front; the
    // arrows, Home and End show the next, the previous, the first and the last.
    tabs.addEventListener('keydown', (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
        const at = ws.docs.indexOf(ws.active);
        const to = {ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: ws.docs.length - 1}[e.key];
        if (to === undefined || !e.target.closest('.tab')) return;
        e.preventDefault();
        const n = ws.docs.length;
        if (n) switchTab(e.key === 'Home' || e.key === 'End' ? to : (to + n) % n);
        focusTab();
    });

    return {toRegion, moveFocus};
};
})();
