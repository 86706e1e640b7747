// Notices: a passing one, and lasting ones that stay until acted on or
// dismissed, reached from the text by F6 and dismissed by Escape.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.notices = (ws, {el, notices, focusText}) => {
    const {t} = ws;

    const notice = (key) => {
        const n = el('div', {class: 'notice', text: t(key)});
        notices.append(n);
        setTimeout(() => n.remove(), 4000);
    };

    // Lasting notices, newest last. Each has its actions and a Cancel that
    // dismisses it; leaving one by a button or Escape gives the keys back to the text.
    const lasting = [];
    const dismiss = (n) => {
        const at = lasting.indexOf(n);
        if (at < 0) return false;
        lasting.splice(at, 1);
        const hadFocus = n.contains(document.activeElement);
        n.remove();
        if (hadFocus) focusText();
        return true;
    };
    // actions: [[label key, run], ...]; the text is the key's label, then `more` when given.
    const lastingNotice = (key, actions, more) => {
        const span = el('span', {text: t(key) + (more ? ' ' + more : '')});
        const n = el('div', {class: 'notice actionable', role: 'alert', 'data-key': key}, span,
                     ...actions.map(([label, run]) => el('button', {type: 'button', text: t(label),
                                                                    onclick: () => { dismiss(n); focusText(); run(); }})),
                     el('button', {type: 'button', text: t('cancel'), onclick: () => { dismiss(n); focusText(); }}));
        n.addEventListener('keydown', (e) => {
            if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                dismiss(n);
                focusText();
            }
        });
        lasting.push(n);
        notices.append(n);
        return {
            element: n,
            say: (text) => { span.textContent = t(key) + (text ? ' ' + text : ''); },
            dismiss: () => dismiss(n),
            shown: () => lasting.includes(n),
        };
    };
    // A notice that offers what to do about it.
    const noticeWith = (key, actions) => lastingNotice(key, actions);
    // A notice about one named file: it stays long enough to be read, or until dismissed.
    const noticeNamed = (key, name) => {
        const n = lastingNotice(key, [], name);
        setTimeout(n.dismiss, 15000);
        return n;
    };

    // Escape in the text dismisses the newest lasting notice; F6 takes the keys to it.
    const dismissLatest = () => lasting.length > 0 && dismiss(lasting[lasting.length - 1]);
    const focusLatest = () => {
        if (!lasting.length) return false;
        lasting[lasting.length - 1].querySelector('button').focus();
        return true;
    };

    return {notice, noticeWith, noticeNamed, lastingNotice, dismissLatest, focusLatest};
};
})();
