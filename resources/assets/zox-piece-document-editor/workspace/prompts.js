// The page's own prompts: it never uses alert, confirm or prompt.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.prompts = (ws, {el, root, view}) => {
    const {t} = ws;

    // A modal dialog in the top layer: drawn above everything, the page behind it
    // inert, Tab kept among its buttons, and the key that answers it consumed so
    // it never reaches the text.
    let openPrompt = null;
    const prompting = () => openPrompt !== null;

    const ask = (message, subjects, choices) => new Promise((resolve) => {
        const buttons = choices.map((c) => el('button', {type: 'button', text: t(c), onclick: () => done(c)}));
        const dialog = el('dialog', {class: 'dialog', 'aria-label': message},
            el('p', {class: 'message', text: message}),
            subjects.length ? el('ul', {class: 'subjects'}, ...subjects.map((name) => el('li', {text: name}))) : null,
            el('div', {class: 'choices'}, ...buttons));
        const done = (choice) => {
            if (openPrompt !== dialog) return;
            openPrompt = null;
            dialog.close();
            dialog.remove();
            resolve(choice);
            // After the answering key's own events are over, so none reaches the editor.
            setTimeout(() => { if (!prompting()) view.focus(); }, 0);
        };
        dialog.addEventListener('cancel', (e) => { e.preventDefault(); done('cancel'); });
        dialog.addEventListener('keydown', (e) => {
            if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                done('cancel');
            } else if (e.key === 'Tab') {
                e.preventDefault();
                const at = buttons.indexOf(document.activeElement);
                const next = (at < 0 ? 0 : at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
                buttons[next].focus();
            }
        });
        root.append(dialog);
        openPrompt = dialog;
        dialog.showModal();
        buttons[0].focus();
    });
    // The page coming back into focus (after a native menu, say) finds the prompt's default answer focused.
    window.addEventListener('focus', () => {
        if (openPrompt && !openPrompt.contains(document.activeElement)) openPrompt.querySelector('.choices button').focus();
    });

    return {ask, prompting};
};
})();
