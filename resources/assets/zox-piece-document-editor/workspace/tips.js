// Tooltips: beside their button in its own row, gone at the next press or key.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.tips = (ws, {el, root}) => {
    const tip = el('div', {class: 'tip', role: 'tooltip', hidden: true});
    let tipTimer = null;
    let tipFor = null;
    const hideTip = () => {
        clearTimeout(tipTimer);
        tipFor = null;
        tip.hidden = true;
    };
    const showTip = (target) => {
        tip.textContent = target.dataset.tip;
        tip.hidden = false;
        const r = target.getBoundingClientRect();
        const w = tip.offsetWidth;
        const left = r.left - w - 6 >= 4 ? r.left - w - 6 : Math.min(r.right + 6, window.innerWidth - w - 4);
        tip.style.left = Math.max(4, left) + 'px';
        tip.style.top = Math.max(0, r.top + (r.height - tip.offsetHeight) / 2) + 'px';
    };
    document.addEventListener('pointerover', (e) => {
        const target = e.target instanceof Element ? e.target.closest('[data-tip]') : null;
        if (target === tipFor) return;
        hideTip();
        if (!target) return;
        tipFor = target;
        tipTimer = setTimeout(() => { if (tipFor === target && target.isConnected) showTip(target); }, 600);
    });
    for (const type of ['pointerdown', 'keydown', 'wheel', 'blur']) window.addEventListener(type, hideTip, true);
    document.documentElement.addEventListener('pointerleave', hideTip);
    root.append(tip);
};
})();
