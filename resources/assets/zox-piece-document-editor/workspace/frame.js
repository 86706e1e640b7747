// The page's frame: its stylesheet, the tab strip and toolbar, the sidebar, the
// text's pane with its bars and status line, the settings panel, the notices and
// the button that leaves focus mode.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.frame = (ws, {el, icon, button, command, setFocusMode}) => {
    const {config, t} = ws;

    const style = el('style', {text: typeof config.css === 'string' ? config.css : ''});
    document.head.append(style);

    const root = document.getElementById('workspace') || document.body.appendChild(el('div', {id: 'workspace'}));
    root.textContent = '';

    const tabs = el('div', {class: 'tabs', role: 'tablist'});
    const actionsButton = el('button', {type: 'button', class: 'actions', 'data-tip': t('file_actions'),
                                        'aria-label': t('file_actions'), 'aria-haspopup': 'menu', 'aria-expanded': 'false'},
                             icon('menu'));
    const toolbar = el('div', {class: 'toolbar'},
        button('new_doc', () => command('new_doc'), 'new'),
        button('open', () => command('open'), 'open'),
        button('save', () => command('save'), 'save'),
        button('find', () => command('find'), 'find'),
        button('sidebar', () => command('sidebar'), 'sidebar'),
        button('focus', () => command('focus'), 'focus'),
        button('settings', () => command('settings'), 'settings'),
        actionsButton);
    const header = el('div', {class: 'header'}, tabs, toolbar);

    const sidebar = el('aside', {class: 'sidebar', 'aria-label': t('sidebar')});
    const surface = el('div', {class: 'surface'});
    const findBar = el('div', {class: 'bar find', hidden: true});
    const goBar = el('div', {class: 'bar goto', hidden: true});
    const settingsPanel = el('div', {class: 'panel settings', hidden: true});
    const status = el('div', {class: 'status'});
    const notices = el('div', {class: 'notices', role: 'status', 'aria-live': 'polite'});
    const main = el('main', {class: 'main'}, findBar, goBar, surface, status);
    // Focus mode shows the text alone, and this button to leave it.
    const exitFocus = el('button', {type: 'button', class: 'exit-focus', text: t('exit_focus'), 'aria-keyshortcuts': 'Escape',
                                    onclick: () => setFocusMode(false)});
    root.append(header, el('div', {class: 'body'}, sidebar, main, settingsPanel), exitFocus, notices);

    return {root, tabs, actionsButton, sidebar, surface, findBar, goBar, settingsPanel, status, notices};
};
})();
