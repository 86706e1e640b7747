// Notices: a passing one, one that offers what to do about it, and one about a
// named file.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.notices = (ws, {el, notices}) => {
    const {t} = ws;

    const notice = (key) => {
        const n = el('div', {class: 'notice', text: t(key)});
        notices.append(n);
        setTimeout(() => n.remove(), 4000);
    };
    // A notice that offers what to do about it: it stays until acted on or dismissed.
    const noticeWith = (key, actionKey, action) => {
        const n = el('div', {class: 'notice actionable', role: 'alert'}, el('span', {text: t(key)}),
                     el('button', {type: 'button', text: t(actionKey), onclick: () => { n.remove(); action(); }}),
                     el('button', {type: 'button', text: t('cancel'), onclick: () => n.remove()}));
        notices.append(n);
    };
    // A notice about one named file: it stays long enough to be read, or until dismissed.
    const noticeNamed = (key, name) => {
        const n = el('div', {class: 'notice actionable', role: 'alert'}, el('span', {text: t(key) + ' ' + name}),
                     el('button', {type: 'button', text: t('cancel'), onclick: () => n.remove()}));
        notices.append(n);
        setTimeout(() => n.remove(), 15000);
    };

    return {notice, noticeWith, noticeNamed};
};
})();
