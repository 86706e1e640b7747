// The file and edit actions menu, opened from the toolbar's last button.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.actions = (ws, {el, view, root, actionsButton, editing, lifecycle, saveAll, setFocusMode}) => {
    const {t} = ws;
    const {EDITING, FORMATTING} = editing;
    const {closeAll, duplicateDocument, canRevert, revert} = lifecycle;

    // Rows: [label key, run, shortcut (engine key, assistive name, symbols) or null], null for a separator.
    const actionRows = () => {
        const rows = [
            ['save_all', () => saveAll()],
            ['close_all', () => closeAll()],
            ['duplicate_doc', () => duplicateDocument(ws.active)],
            ['restore', () => revert(ws.active), null, !canRevert(ws.active)],
            null,
            ...EDITING.map((c) => [c.name, () => c.run(view), c]),
        ];
        if (ws.active && ws.active.language === 'markdown') rows.push(null, ...FORMATTING.map((c) => [c.name, () => c.run(view), c]));
        rows.push(null, ['focus', () => setFocusMode(true)]);
        return rows;
    };
    const actionsMenu = el('div', {class: 'menu', role: 'menu', 'aria-label': t('file_actions'), hidden: true});
    const menuItems = () => [...actionsMenu.querySelectorAll('button:not([disabled])')];
    // Opened at a point (the caret), the menu gives the keys back to the text when it closes.
    let atCaret = false;
    const openActions = (at) => {
        if (!actionsMenu.hidden) return;
        atCaret = !!at;
        actionsMenu.textContent = '';
        for (const row of actionRows()) {
            if (!row) {
                actionsMenu.append(el('div', {role: 'separator'}));
                continue;
            }
            const [key, run, shortcut, disabled] = row;
            actionsMenu.append(el('button', {type: 'button', role: 'menuitem', disabled: !!disabled,
                                             'aria-keyshortcuts': shortcut ? shortcut.keys : null,
                                             onclick: () => { closeActions(true); run(); }},
                el('span', {text: t(key)}), shortcut ? el('kbd', {text: shortcut.shown, 'aria-hidden': 'true'}) : null));
        }
        const r = actionsButton.getBoundingClientRect();
        actionsMenu.style.top = (at ? at.y : r.bottom + 2) + 'px';
        actionsMenu.style.right = at ? '' : Math.max(4, window.innerWidth - r.right) + 'px';
        actionsMenu.style.left = at ? at.x + 'px' : '';
        actionsMenu.hidden = false;
        if (at) {
            // Kept inside the window.
            const box = actionsMenu.getBoundingClientRect();
            if (box.bottom > window.innerHeight - 4) actionsMenu.style.top = Math.max(4, at.y - box.height - 20) + 'px';
            if (box.right > window.innerWidth - 4) actionsMenu.style.left = Math.max(4, window.innerWidth - 4 - box.width) + 'px';
        }
        actionsButton.setAttribute('aria-expanded', 'true');
        menuItems()[0].focus();
    };
    // Closing gives the keys back to the text, where the chosen action acts.
    const closeActions = (refocus) => {
        if (actionsMenu.hidden) return;
        actionsMenu.hidden = true;
        actionsButton.setAttribute('aria-expanded', 'false');
        if (refocus) view.focus();
    };
    actionsButton.addEventListener('click', () => (actionsMenu.hidden ? openActions() : closeActions(true)));
    actionsMenu.addEventListener('keydown', (e) => {
        const items = menuItems();
        const at = items.indexOf(document.activeElement);
        const to = {ArrowDown: at + 1, ArrowUp: at - 1 + items.length, Home: 0, End: items.length - 1}[e.key];
        if (to !== undefined) {
            e.preventDefault();
            items[to % items.length].focus();
        } else if (e.key === 'Escape' || e.key === 'Tab' || e.keyCode === 9) { // Shift+Tab names no key
            e.preventDefault();
            e.stopPropagation();
            closeActions(atCaret);
            if (!atCaret) actionsButton.focus();
        }
    });
    actionsMenu.addEventListener('focusout', (e) => {
        if (!actionsMenu.contains(e.relatedTarget) && e.relatedTarget !== actionsButton) closeActions(false);
    });
    root.append(actionsMenu);

    return {openActions, closeActions};
};
})();
