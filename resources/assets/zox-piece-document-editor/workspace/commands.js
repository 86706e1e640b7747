// Commands by key, from the toolbar, the menus and the actions menu; and focus
// mode, the text alone.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.commands = (ws, {view, root, settingsPanel, lifecycle, saving, editCommand, prompting, notice, showFind,
                  showGoTo, openActions, closeActions}) => {
    const {CM, channel, LONG} = ws;
    const {newDocument, closeDocument, closeAll, duplicateDocument, reopen, revert, dropAllArriving} = lifecycle;
    const {save, saveAll} = saving;

    const command = (key) => {
        // Nothing acts behind an open prompt.
        if (prompting()) return;
        switch (key) {
        case 'new_doc': newDocument(); break;
        case 'open':
            // What arrived of a file that failed to open goes with it.
            channel.request('open', null, LONG).catch(() => {
                dropAllArriving();
                notice('open_error');
            });
            break;
        case 'save': if (ws.active) save(ws.active, false); break;
        case 'save_as': if (ws.active) save(ws.active, true); break;
        case 'close': closeDocument(ws.active); break;
        case 'reopen': reopen(); break;
        case 'revert': case 'restore': revert(ws.active); break;
        case 'save_all': saveAll(); break;
        case 'close_all': closeAll(); break;
        case 'duplicate_doc': duplicateDocument(ws.active); break;
        case 'focus': setFocusMode(!ws.focusMode); break;
        case 'file_actions': openActions(); break;
        case 'undo': CM.undo(view); break;
        case 'redo': CM.redo(view); break;
        case 'find': showFind(); break;
        case 'go_to': showGoTo(); break;
        case 'sidebar':
            root.classList.toggle('no-sidebar');
            view.requestMeasure();
            // The keys do not stay in a sidebar that is gone.
            if (root.querySelector('.sidebar').contains(document.activeElement)) view.focus();
            break;
        case 'settings':
            // Opened, the panel takes the keys; closed, the text has them again.
            settingsPanel.hidden = !settingsPanel.hidden;
            if (settingsPanel.hidden) view.focus();
            else {
                const control = settingsPanel.querySelector('input, select, button');
                if (control) control.focus();
            }
            break;
        default: {
            const c = editCommand(key);
            if (c) {
                view.focus();
                c.run(view);
            }
            break;
        }
        }
    };

    // --- Focus mode: the text alone ---

    const setFocusMode = (on) => {
        ws.focusMode = on;
        root.classList.toggle('focus-mode', on);
        closeActions(false);
        view.requestMeasure();
        view.focus();
    };
    // Escape leaves it from anywhere the text's own key does not reach.
    window.addEventListener('keydown', (e) => {
        if (e.key !== 'Escape' || !ws.focusMode || e.defaultPrevented || prompting() || view.hasFocus) return;
        e.preventDefault();
        setFocusMode(false);
    });

    return {command, setFocusMode};
};
})();
